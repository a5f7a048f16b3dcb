#include "platform/report/TextMetrics.h"

#include <QFontMetricsF>
#include <QImage>
#include <vector>

namespace report
{
namespace
{
constexpr double kDpi = 1200.0;
constexpr double kMmPerPx = 25.4 / kDpi;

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
}

struct TextMetrics::Impl
{
    QImage device{1, 1, QImage::Format_Mono};
    std::vector<std::pair<FontSpec, QFontMetricsF>> cache;
    const FontSpec *lastSpec = nullptr;
    QFontMetricsF *last = nullptr;

    QFontMetricsF &metrics(const FontSpec &f)
    {
        if (last && *lastSpec == f)
            return *last;
        for (auto &[font, m] : cache)
            if (font == f) {
                lastSpec = &font;
                last = &m;
                return m;
            }
        cache.reserve(64);
        if (cache.size() == cache.capacity()) {
            // Keep pointers valid: never reallocate under lastSpec/last.
            cache.clear();
        }
        cache.emplace_back(f, QFontMetricsF(TextMetrics::qfont(f), &device));
        lastSpec = &cache.back().first;
        last = &cache.back().second;
        return *last;
    }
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
    QFontMetricsF &m = d->metrics(font);
    const double limit = width / kMmPerPx + 0.01;
    for (const QString &para : text.split(QLatin1Char('\n'))) {
        if (m.horizontalAdvance(para) <= limit) {
            out << para;
            continue;
        }
        if (mode == WrapMode::Character) {
            QString line;
            for (const QChar c : para) {
                if (!line.isEmpty() && m.horizontalAdvance(line + c) > limit) {
                    out << line;
                    line.clear();
                }
                line += c;
            }
            out << line;
            continue;
        }
        QString line;
        const QStringList words = para.split(QLatin1Char(' '));
        for (const QString &w : words) {
            const QString candidate = line.isEmpty() ? w : line + QLatin1Char(' ') + w;
            if (!line.isEmpty() && m.horizontalAdvance(candidate) > limit) {
                out << line;
                line = w;
            } else {
                line = candidate;
            }
            // A single word wider than the line is broken by character.
            while (m.horizontalAdvance(line) > limit && line.size() > 1) {
                int n = int(line.size()) - 1;
                while (n > 1 && m.horizontalAdvance(line.left(n)) > limit)
                    --n;
                out << line.left(n);
                line = line.mid(n);
            }
        }
        out << line;
    }
    return out;
}
}
