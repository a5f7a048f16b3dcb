#include "platform/report/TextMetrics.h"

#include <QFontMetricsF>
#include <QImage>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace report
{
namespace
{
constexpr double kDpi = 1200.0;
constexpr double kMmPerPx = 25.4 / kDpi;
// Texts that overrun their frame by less than this are taken as fitting.
constexpr double kFitTolerancePx = 0.05 / kMmPerPx;
// A sum of single-letter advances this far inside the frame fits for sure,
// whatever shaping does to the letters together.
constexpr double kQuickFitSlackPx = 0.3 / kMmPerPx;

void installSubstitutions()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Templates name Arial; Liberation Sans has the same metrics.
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
}

struct FontEntry
{
    FontSpec font;
    QFontMetricsF metrics;
    std::array<double, 256> latin1{};   // advance of each Latin-1 letter, filled on first use
    bool hasLatin1 = false;

    FontEntry(const FontSpec &s, const QFontMetricsF &m) : font(s), metrics(m) {}

    // Sum of the letters' advances, or -1 for a text outside Latin-1.
    double quickWidth(const QString &text)
    {
        if (!hasLatin1) {
            for (int c = 0; c < 256; ++c)
                latin1[size_t(c)] = metrics.horizontalAdvance(QChar(c));
            hasLatin1 = true;
        }
        double w = 0;
        for (const QChar c : text) {
            if (c.unicode() > 0xff)
                return -1;
            w += latin1[c.unicode()];
        }
        return w;
    }
};

// The largest n in 1..count for which fits(n) holds (at least 1), for fits
// true up to some n and false after it. Doubling, then halving, measures
// only about twice the letters that fit: the cost does not grow with count.
qsizetype longestFitting(qsizetype count, const std::function<bool(qsizetype)> &fits)
{
    if (count <= 1)
        return count;
    qsizetype good = 1, bad = count + 1;
    for (qsizetype n = 2;; n *= 2) {
        if (n >= count) {
            if (fits(count))
                return count;
            bad = count;
            break;
        }
        if (!fits(n)) {
            bad = n;
            break;
        }
        good = n;
    }
    while (bad - good > 1) {
        const qsizetype mid = good + (bad - good) / 2;
        (fits(mid) ? good : bad) = mid;
    }
    return good;
}

// Longest part of text from pos that is no wider than limit (at least one
// letter). Each measure is of the part alone: shaping never sees the rest.
// The sum of the letters' advances guesses the length, and a measure or two
// of the part itself settles it.
qsizetype fittingPrefix(FontEntry &f, const QString &text, qsizetype pos, double limit)
{
    const QFontMetricsF &m = f.metrics;
    const qsizetype rest = text.size() - pos;
    const auto fits = [&](qsizetype n) { return m.horizontalAdvance(text.mid(pos, n)) <= limit; };
    f.quickWidth(QString());   // fills the table
    qsizetype guess = 0;
    double sum = 0;
    for (; guess < rest; ++guess) {
        const QChar c = text[pos + guess];
        if (c.unicode() > 0xff)
            return longestFitting(rest, fits);
        sum += f.latin1[c.unicode()];
        if (sum > limit)
            break;
    }
    guess = std::max<qsizetype>(1, guess);
    if (fits(guess)) {
        while (guess < rest && fits(guess + 1))
            ++guess;
    } else {
        while (guess > 1 && !fits(guess - 1))
            --guess;
        guess = std::max<qsizetype>(1, guess - 1);
    }
    return guess;
}

// Breaks a text that has no blank where it could break into lines that fit.
void breakAnywhere(FontEntry &f, const QString &text, double limit, QStringList &out, QString &last)
{
    qsizetype pos = 0;
    while (true) {
        const qsizetype n = fittingPrefix(f, text, pos, limit);
        if (pos + n >= text.size()) {
            last = text.mid(pos);
            return;
        }
        out << text.mid(pos, n);
        pos += n;
    }
}
}

struct TextMetrics::Impl
{
    QImage device{1, 1, QImage::Format_Mono};
    std::vector<std::unique_ptr<FontEntry>> cache;
    FontEntry *last = nullptr;

    FontEntry &entry(const FontSpec &f)
    {
        if (last && last->font == f)
            return *last;
        for (const auto &e : cache)
            if (e->font == f) {
                last = e.get();
                return *last;
            }
        cache.push_back(std::make_unique<FontEntry>(f, QFontMetricsF(TextMetrics::qfont(f), &device)));
        last = cache.back().get();
        return *last;
    }
    QFontMetricsF &metrics(const FontSpec &f) { return entry(f).metrics; }
};

TextMetrics::TextMetrics() : d(new Impl)
{
    installSubstitutions();
    const int dpm = int(kDpi / 0.0254 + 0.5);
    d->device.setDotsPerMeterX(dpm);
    d->device.setDotsPerMeterY(dpm);
}

TextMetrics::~TextMetrics() { delete d; }

QFont TextMetrics::qfont(const FontSpec &f)
{
    installSubstitutions();
    QFont font(f.family);
    font.setPointSizeF(f.size);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

double TextMetrics::width(const FontSpec &font, const QString &text)
{
    return d->metrics(font).horizontalAdvance(text) * kMmPerPx;
}

double TextMetrics::lineHeight(const FontSpec &font)
{
    return d->metrics(font).lineSpacing() * kMmPerPx;
}

double TextMetrics::ascent(const FontSpec &font)
{
    return d->metrics(font).ascent() * kMmPerPx;
}

QStringList TextMetrics::wrap(const FontSpec &font, const QString &text, double width, WrapMode mode)
{
    QStringList out;
    FontEntry &f = d->entry(font);
    const QFontMetricsF &m = f.metrics;
    const double limit = width / kMmPerPx + 0.01;
    for (const QString &para : text.split(QLatin1Char('\n'))) {
        if (m.horizontalAdvance(para) <= limit) {
            out << para;
            continue;
        }
        QString line;
        if (mode == WrapMode::Character) {
            breakAnywhere(f, para, limit, out, line);
            out << line;
            continue;
        }
        for (const QString &w : para.split(QLatin1Char(' '))) {
            const QString candidate = line.isEmpty() ? w : line + QLatin1Char(' ') + w;
            if (!line.isEmpty() && m.horizontalAdvance(candidate) > limit) {
                out << line;
                line = w;
            } else {
                line = candidate;
            }
            // A word wider than the line is broken by letter.
            if (line.size() > 1 && m.horizontalAdvance(line) > limit) {
                const QString word = line;
                breakAnywhere(f, word, limit, out, line);
            }
        }
        out << line;
    }
    return out;
}

bool TextMetrics::fits(const FontSpec &font, const QString &text, double width)
{
    FontEntry &f = d->entry(font);
    const double limit = width / kMmPerPx + kFitTolerancePx;
    const double quick = f.quickWidth(text);
    if (quick >= 0 && quick <= limit - kQuickFitSlackPx)
        return true;
    return f.metrics.horizontalAdvance(text) <= limit;
}

QString TextMetrics::fit(const FontSpec &font, const QString &text, double width, Align align, bool ellipsis)
{
    if (fits(font, text, width))
        return text;
    const QFontMetricsF &m = d->metrics(font);
    const double limit = width / kMmPerPx + kFitTolerancePx;
    if (ellipsis)
        return m.elidedText(text, Qt::ElideRight, limit);
    const auto fits = [&](const QString &part) { return m.horizontalAdvance(part) <= limit; };
    std::function<QString(qsizetype)> part;
    switch (align) {
    case Align::Left: part = [&](qsizetype n) { return text.left(n); }; break;
    case Align::Right: part = [&](qsizetype n) { return text.right(n); }; break;
    case Align::Center: part = [&](qsizetype n) { return text.mid((text.size() - n) / 2, n); }; break;
    }
    const QString best = part(longestFitting(text.size(), [&](qsizetype n) { return fits(part(n)); }));
    return fits(best) ? best : QString();   // not even one letter fits
    return text;
}
}
