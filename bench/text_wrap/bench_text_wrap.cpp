// Lays out one word without blanks of growing length in the header's 72.8 mm
// memo (8 pt), by word (broken by letter where a word is wider than the line)
// and by letter, and prints the time per letter: flat when wrapping is linear.
// Goal: a 100,000-letter word in well under a second.
//
//   bench_text_wrap [letters...]     default: 8000 16000 100000 1000000

#include "platform/report/TextMetrics.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>

using namespace report;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QByteArray(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {8000, 16000, 100000, 1000000};
    TextMetrics metrics;
    FontSpec font;
    font.size = 8;
    std::printf("%9s %6s %7s %10s %12s\n", "letters", "mode", "lines", "ms", "ns/letter");
    for (int n : sizes) {
        QString word;
        word.reserve(n);
        for (int i = 0; i < n; ++i)
            word += QChar(u'A' + (i * 7) % 26);
        for (const WrapMode mode : {WrapMode::Word, WrapMode::Character}) {
            QElapsedTimer t;
            t.start();
            const QStringList lines = metrics.wrap(font, word, 72.8, mode);
            const qint64 ns = t.nsecsElapsed();
            std::printf("%9d %6s %7lld %10.1f %12.1f\n", n, mode == WrapMode::Word ? "word" : "letter", (long long)lines.size(), ns / 1e6,
                        double(ns) / n);
            std::fflush(stdout);
        }
    }
    return 0;
}
