/*
 * Checks a stored SQL template by itself and against the Preparation that will be applied to it.
 * check() has blocks() cut the text at its markers, joins what lies between the blocks into one
 * outside text, and uses parameters() on both sides to see whether each value has a giver and each
 * given value a place. Faults are collected rather than thrown, so one call reports as many as it
 * can find.
 */
#include "TemplateCheck.h"

#include <QRegularExpression>

namespace
{
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Any comment-like marker: "/*NAME(X)*/" with X one of I, F (on form).
const QRegularExpression &markerRe()
{
    // Lower case is matched on purpose: such a block is still found, and check() then reports its
    // name.
    static const QRegularExpression re(QStringLiteral(R"(/\*([A-Za-z0-9_]+)\(([IF])\)\*/)"));
    return re;
}
}

// One pass that remembers the open quote character. A doubled quote inside a literal closes and
// reopens it, so the scan stays inside. "A = :k AND B = 'x:y'" gives only K.
QSet<QString> TemplateCheck::parameters(const QString &sql)
{
    QSet<QString> names;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        if (c != QLatin1Char(':'))
            continue;
        // Both colons are stepped over, or the second would start a name.
        if (i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char(':')) {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < sql.size() && isNameChar(sql.at(j)))
            ++j;
        if (j > i + 1)
            names.insert(sql.mid(i + 1, j - i - 1).toUpper());
        // Leaves i on the last character of the name, so the loop goes on right behind it. For
        // ":AB=" at 0, j is 3, the name is AB and i becomes 2. A lone colon leaves i unchanged.
        i = j - 1;
    }
    return names;
}

// Blocks may not nest, so one open flag is enough. The first structural error ends the scan and
// only the blocks closed before it are returned; errors must not be null.
QList<TemplateBlock> TemplateCheck::blocks(const QString &sql, QStringList *errors)
{
    QList<TemplateBlock> result;
    bool open = false;
    TemplateBlock current;
    auto it = markerRe().globalMatch(sql);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString name = m.captured(1);
        const bool isStart = m.captured(2) == QLatin1String("I");
        if (isStart) {
            if (open) {
                errors->append(QStringLiteral("block %1 starts inside block %2").arg(name, current.name));
                return result;
            }
            current = TemplateBlock();
            current.name = name;
            current.start = m.capturedStart();
            current.bodyStart = m.capturedEnd();
            open = true;
        } else {
            if (!open) {
                errors->append(QStringLiteral("end marker of %1 without a start marker").arg(name));
                return result;
            }
            if (name != current.name) {
                errors->append(QStringLiteral("block %1 ends while block %2 is open").arg(name, current.name));
                return result;
            }
            current.bodyEnd = m.capturedStart();
            current.end = m.capturedEnd();
            result.append(current);
            open = false;
        }
    }
    // The unclosed block is not returned, so check() counts its text as outside.
    if (open)
        errors->append(QStringLiteral("block %1 has no end marker").arg(current.name));
    return result;
}

QStringList TemplateCheck::check(const QString &name, const QString &sql, const Preparation &prep)
{
    QStringList errors;
    const QList<TemplateBlock> list = blocks(sql, &errors);

    // Stored off, or a marker of the off form left behind.
    static const QRegularExpression offStart(QStringLiteral(R"(/\*[A-Za-z0-9_]+\(R\))"));
    // The off form has no comment end after the first name and no comment start before the second,
    // which makes markers and body one SQL comment. markerRe() does not match it, hence this
    // separate search.
    static const QRegularExpression offEnd(QStringLiteral(R"([A-Za-z0-9_]+\(R\)\*/)"));
    if (sql.contains(offStart) || sql.contains(offEnd))
        errors.append(QStringLiteral("a block is stored in the off form"));

    QString outside;
    qsizetype pos = 0;
    QSet<QString> names;
    for (const TemplateBlock &b : list) {
        // Markers and bodies are left out; the text after the last block is added behind the loop.
        outside += sql.mid(pos, b.start - pos);
        pos = b.end;
        names.insert(b.name);
        static const QRegularExpression upper(QStringLiteral("^[A-Z0-9_]+$"));
        if (!upper.match(b.name).hasMatch())
            errors.append(QStringLiteral("block name %1 is not upper case").arg(b.name));
        const QString body = sql.mid(b.bodyStart, b.bodyEnd - b.bodyStart);
        // SQL comments need not nest, so an inner end mark could close the off form too early.
        if (body.contains(QLatin1String("/*")) || body.contains(QLatin1String("*/")))
            errors.append(QStringLiteral("block %1 holds a comment").arg(b.name));
        // With the block on, a line comment would also swallow the end marker and the rest of that
        // line.
        if (body.contains(QLatin1String("--")))
            errors.append(QStringLiteral("block %1 holds a line comment").arg(b.name));
        if (body.contains(QLatin1Char('\n')))
            errors.append(QStringLiteral("block %1 spans several lines").arg(b.name));
        // The reverse is not reported: a switched name may have no block in this template.
        if (!prep.switched.contains(b.name))
            errors.append(QStringLiteral("block %1 is not switched by the preparation").arg(b.name));
    }
    outside += sql.mid(pos);

    // A text search for the end marker of CAMARA would also hit inside that of P_CAMARA. Both
    // orders of a pair are visited, and the length decides which one can match.
    for (const QString &a : std::as_const(names)) {
        for (const QString &b : std::as_const(names)) {
            if (a != b && b.endsWith(a))
                errors.append(QStringLiteral("block name %1 is the tail of %2").arg(a, b));
        }
    }

    const QSet<QString> outsideParams = parameters(outside);
    for (const TemplateBlock &b : list) {
        const QString body = sql.mid(b.bodyStart, b.bodyEnd - b.bodyStart);
        const QSet<QString> onBlock = prep.givenOnBlock.value(b.name);
        for (const QString &p : parameters(body)) {
            const bool handlerGives = onBlock.contains(p);
            // A value set by name before the block is switched on needs a place outside the
            // blocks. That is why :P_LINHA inside a summary's P_LINHA block passes only if it also
            // occurs outside.
            const bool survives = prep.givenBeforeOpen.contains(p) && outsideParams.contains(p);
            const bool always = prep.givenAlways.contains(p) && outsideParams.contains(p);
            if (!handlerGives && !survives && !always)
                errors.append(QStringLiteral("parameter %1 of block %2 is not given by the preparation").arg(p, b.name));
        }
    }
    // Outside parameters are there whatever is switched, so a value given only with a block does
    // not count.
    for (const QString &p : outsideParams) {
        if (!prep.givenAlways.contains(p) && !prep.givenBeforeOpen.contains(p))
            errors.append(QStringLiteral("parameter %1 is never given").arg(p));
    }
    // The preparation sets these by name: a missing name would make it fail.
    for (const QString &p : prep.givenAlways | prep.givenBeforeOpen) {
        if (!outsideParams.contains(p))
            errors.append(QStringLiteral("parameter %1 given by the preparation is missing outside the blocks").arg(p));
    }

    for (QString &e : errors)
        e.prepend(name + QStringLiteral(": "));
    // Set iteration order can differ between runs; sorting keeps the report stable.
    errors.sort();
    return errors;
}
