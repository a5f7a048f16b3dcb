/*
 * Feeds a report the rows a Query already holds: rewind returns to the first row and maps fields
 * to columns, then each next copies one row and appends its zero-based index.
 */
#include "report/estoque_geral/EstoqueGeralPipeline.h"

#include "platform/db/Query.h"

EstoqueGeralPipeline::EstoqueGeralPipeline(Query &query, QStringList fields)
    : m_query(query), m_fields(std::move(fields))
{
}

QStringList EstoqueGeralPipeline::fieldNames() const
{
    // The row number is named last because next appends it last.
    QStringList names = m_fields.isEmpty() ? m_query.fieldNames() : m_fields;
    names << QLatin1String(kRecNoField);
    return names;
}

void EstoqueGeralPipeline::rewind()
{
    m_pos = 0;
    buildMap();
}

void EstoqueGeralPipeline::buildMap()
{
    m_map.clear();
    if (!m_query.isOpen())
        return;
    if (m_fields.isEmpty()) {
        for (int i = 0; i < m_query.fieldCount(); ++i)
            m_map << i;
    } else {
        for (const QString &f : m_fields)
            m_map << m_query.fieldIndex(f);
    }
}

bool EstoqueGeralPipeline::next(QVariantList &row)
{
    if (!m_query.isOpen())
        return false;
    const auto &rows = m_query.rows();
    if (m_pos >= rows.size())
        return false;
    if (m_map.isEmpty())
        buildMap();   // opened after the last rewind
    const QVariantList &src = rows[m_pos];
    row.clear();
    row.reserve(m_map.size() + 1);
    // An absent field (-1) or a short source row yields a null value, so the columns after it do
    // not shift.
    for (int c : m_map)
        row << (c >= 0 && c < src.size() ? src[c] : QVariant());
    row << QVariant(m_pos);
    ++m_pos;
    return true;
}
