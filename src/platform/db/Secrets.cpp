#include "platform/db/Secrets.h"

#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <libpq-fe.h>

#include <algorithm>

namespace dbdetail {

namespace {

const QString kMask = QStringLiteral("***");

struct Span
{
    qsizetype begin;
    qsizetype end;
};

bool isSecretKey(const QString &key)
{
    const QString k = QUrl::fromPercentEncoding(key.toUtf8()).toLower();
    return k.contains(QLatin1String("password")) || k.contains(QLatin1String("passwd"))
        || k.contains(QLatin1String("secret"));
}

// The parameter names libpq knows: only one of them after a '&' ends a
// password of a URI's query.
const QSet<QString> &libpqKeywords()
{
    static const QSet<QString> keywords = [] {
        QSet<QString> k;
        if (PQconninfoOption *options = PQconndefaults()) {
            for (PQconninfoOption *o = options; o->keyword; ++o)
                k.insert(QString::fromLatin1(o->keyword));
            PQconninfoFree(options);
        }
        return k;
    }();
    return keywords;
}

qsizetype tokenEnd(const QString &text, qsizetype from)
{
    while (from < text.size() && !text.at(from).isSpace())
        ++from;
    return from;
}

// "scheme://user:PASSWORD@host...": libpq stops the user part at the first
// '@' or '/', which splits a password that holds one; the password here runs
// to the last '@' (before the query when there is one there), so that no
// part of it is shown whichever way it was meant.
void userInfoSpans(const QString &text, QList<Span> &spans)
{
    // One slash is enough: a misspelt URI taken for a file name loses the other.
    static const QRegularExpression scheme(QStringLiteral("[A-Za-z][A-Za-z0-9+.\\-]*:/+"));
    for (auto it = scheme.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype start = m.capturedEnd();
        const qsizetype end = tokenEnd(text, start);
        qsizetype colon = start;
        while (colon < end && !QStringView(u":@/?").contains(text.at(colon)))
            ++colon;
        if (colon >= end || text.at(colon) != u':')
            continue;
        qsizetype query = text.indexOf(u'?', colon + 1);
        if (query < 0 || query > end)
            query = end;
        // The last '@' before the query, else the last one at all (a '?' in
        // the password); without one, the colon was the port's.
        const auto lastAt = [&](qsizetype to) {
            for (qsizetype i = to - 1; i > colon; --i)
                if (text.at(i) == u'@')
                    return i;
            return qsizetype(-1);
        };
        qsizetype at = lastAt(query);
        if (at < 0)
            at = lastAt(end);
        if (at > colon + 1)
            spans.append({colon + 1, at});
    }
}

// "key=value", "key = 'quoted \' value'" (keyword form) and "?key=value&"
// (URI query), for every key naming a secret.
void parameterSpans(const QString &text, QList<Span> &spans)
{
    static const QRegularExpression key(QStringLiteral("(?<![\\w%])([\\w%]+)[ \\t]*=[ \\t]*"));
    for (auto it = key.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!isSecretKey(m.captured(1)))
            continue;
        const qsizetype begin = m.capturedEnd();
        if (begin >= text.size())
            continue;
        const qsizetype keyStart = m.capturedStart();
        const bool inUri = keyStart > 0 && (text.at(keyStart - 1) == u'?' || text.at(keyStart - 1) == u'&');
        qsizetype end = begin;
        if (!inUri && text.at(begin) == u'\'') {
            end = begin + 1;
            while (end < text.size() && text.at(end) != u'\'')
                end += text.at(end) == u'\\' ? 2 : 1;
            spans.append({begin + 1, std::min(end, text.size())});
            continue;
        }
        while (end < text.size() && !text.at(end).isSpace()) {
            // A raw '&' in a URI password: the value ends only where the next parameter starts.
            if (inUri && text.at(end) == u'&') {
                const qsizetype eq = text.indexOf(u'=', end + 1);
                if (eq > end + 1 && libpqKeywords().contains(text.mid(end + 1, eq - end - 1)))
                    break;
            }
            ++end;
        }
        if (end > begin)
            spans.append({begin, end});
    }
}

bool overlaps(const QList<Span> &spans, qsizetype begin, qsizetype end)
{
    return std::any_of(spans.begin(), spans.end(), [&](const Span &s) { return s.begin < end && begin < s.end; });
}

// Parts of the secrets that show up elsewhere: a quoted string that is part
// of a secret or holds a piece of one, and the whole secret wherever it is.
void echoSpans(const QString &text, QList<Span> &spans)
{
    QStringList secrets;
    for (const Span &s : std::as_const(spans)) {
        const QString secret = text.mid(s.begin, s.end - s.begin);
        if (secret == kMask)
            continue;
        secrets << secret;
        const QString decoded = QUrl::fromPercentEncoding(secret.toUtf8());
        if (decoded != secret)
            secrets << decoded;
    }
    if (secrets.isEmpty())
        return;
    static const QRegularExpression separators(QStringLiteral("[/@:?&=,#\\s]+"));
    QStringList pieces;
    for (const QString &s : std::as_const(secrets))
        pieces += s.split(separators, Qt::SkipEmptyParts);

    QList<Span> more;
    static const QRegularExpression quoted(QStringLiteral("\"([^\"\\n]*)\""));
    for (auto it = quoted.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString content = m.captured(1);
        if (content.isEmpty() || content == kMask || overlaps(spans, m.capturedStart(1), m.capturedEnd(1)))
            continue;
        const bool fromSecret
            = std::any_of(secrets.begin(), secrets.end(), [&](const QString &s) { return s.contains(content); })
            || std::any_of(pieces.begin(), pieces.end(), [&](const QString &p) { return content.contains(p); });
        if (fromSecret)
            more.append({m.capturedStart(1), m.capturedEnd(1)});
    }
    for (const QString &s : std::as_const(secrets)) {
        // A short secret would hide ordinary words.
        if (s.size() < 4)
            continue;
        for (qsizetype i = text.indexOf(s); i >= 0; i = text.indexOf(s, i + s.size()))
            more.append({i, i + s.size()});
    }
    spans += more;
}

} // namespace

QString maskSecrets(const QString &text)
{
    QList<Span> spans;
    userInfoSpans(text, spans);
    parameterSpans(text, spans);
    echoSpans(text, spans);
    if (spans.isEmpty())
        return text;
    std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.begin < b.begin; });
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    for (const Span &s : std::as_const(spans)) {
        if (s.end <= pos)
            continue;
        if (s.begin > pos)
            out += QStringView(text).mid(pos, s.begin - pos);
        out += kMask;
        pos = s.end;
    }
    out += QStringView(text).mid(pos);
    return out;
}

} // namespace dbdetail
