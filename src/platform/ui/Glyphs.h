#pragma once

#include <QIcon>

class QToolButton;

// The tool-bar glyphs of the system's windows, drawn for the small size at
// which a glyph stands above its caption in a 26-pixel button: few, thick,
// pixel-aligned strokes that stay legible there (a theme icon scaled down to
// that size is a blur). Every glyph is drawn for the size asked.
namespace Glyphs
{
// The size of a glyph above its caption in a 26-pixel tool-bar button.
QSize toolBarSize();

// Gives a tool-bar button its glyph, at that size, laid out with the caption
// right below it: the style's own layout leaves room for neither in 26
// pixels.
void setUp(QToolButton *button, const QIcon &glyph);

QIcon visualiza();      // a page under a magnifier
QIcon imprime();        // a printer
QIcon sair();           // an open door with an arrow going out
QIcon ok();             // a green tick
QIcon cancela();        // a red cross
QIcon localiza();       // a magnifier
QIcon selecionarTudo(); // ticked boxes
}
