#pragma once

#include "platform/report/DataPipeline.h"

class Query;

// A report pipeline over the materialised rows of a Query. The rows are read
// at every rewind, so a child report sees what its query holds at the moment
// it prints (the detail handler reopens it per row).
//
// Besides the query's fields, each row carries its row number in the query
// under kRecNoField, so that a band handler can put the query on the row being
// printed (the generator reads one row ahead).
class EstoqueGeralPipeline : public report::DataPipeline
{
public:
    static constexpr const char *kRecNoField = "EST03_RECNO";

    // fields: the fields the report reads, for a query that is not open yet
    // when the report is planned (child reports); empty takes the query's own.
    explicit EstoqueGeralPipeline(Query &query, QStringList fields = {});

    QStringList fieldNames() const override;
    void rewind() override;
    bool next(QVariantList &row) override;

private:
    void buildMap();
    Query &m_query;
    QStringList m_fields;
    QList<int> m_map;   // declared field -> query column (-1: absent)
    int m_pos = 0;
};
