#pragma once

#include <QStringList>
#include <QVariant>
#include <vector>

namespace report
{
// A forwards-only source of rows. The generator reads each row once, keeping
// one row of look-ahead for group breaks; child reports rewind their pipeline
// at every printing.
class DataPipeline
{
public:
    virtual ~DataPipeline();
    virtual QStringList fieldNames() const = 0;
    // Goes back before the first row.
    virtual void rewind() = 0;
    // Fills row with the next row's values (in fieldNames() order); false at the end.
    virtual bool next(QVariantList &row) = 0;
    // Rows in all, or -1 when not known before the end (progress only).
    virtual qint64 rowCount() const { return -1; }
    // Index of a field, or -1 (case-insensitive, as database field names are).
    int fieldIndex(const QString &name) const;
};

// Rows held in memory: tests, benchmarks and callers that already have the rows.
class MemoryPipeline : public DataPipeline
{
public:
    MemoryPipeline() = default;
    explicit MemoryPipeline(QStringList fields, std::vector<QVariantList> rows = {})
        : m_fields(std::move(fields)), m_rows(std::move(rows)) {}
    QStringList fieldNames() const override { return m_fields; }
    void rewind() override { m_pos = 0; }
    bool next(QVariantList &row) override;
    qint64 rowCount() const override { return qint64(m_rows.size()); }

    void setFields(const QStringList &fields) { m_fields = fields; }
    void setRows(std::vector<QVariantList> rows) { m_rows = std::move(rows); m_pos = 0; }
    void append(QVariantList row) { m_rows.push_back(std::move(row)); }
    size_t size() const { return m_rows.size(); }

private:
    QStringList m_fields;
    std::vector<QVariantList> m_rows;
    size_t m_pos = 0;
};
}
