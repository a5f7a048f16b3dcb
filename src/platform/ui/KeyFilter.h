#pragma once

#include <QString>

class QWidget;

// Drops typed characters that a field does not accept (a code field takes
// only digits, a signed one also "-"). Control keys (Backspace, arrows,
// Delete, Ctrl+V) pass: the filter acts on typing, not on pasted text.
namespace KeyFilter
{
void accept(QWidget *field, const QString &characters);
QString digits();
QString signedDigits();
}
