#pragma once

#include <QDialog>
#include <memory>

class QToolBar;
class QToolButton;

namespace Ui { class TF_Global_Form5; }

// The bare frame of the library's secondary windows: a white tool bar along
// the top and a client area below it. Derived forms put their tool-bar
// buttons into ToolBar1 and their content into the client area.
class TF_Global_Form5 : public QDialog
{
    Q_OBJECT

public:
    explicit TF_Global_Form5(QWidget *parent = nullptr);
    ~TF_Global_Form5() override;

    // Standard size of a tool-bar button. The height is the tool bar's: a
    // glyph above an 8-point caption with descenders does not fit in less.
    static constexpr int ToolButtonWidth = 70;
    static constexpr int ToolButtonHeight = 34;

protected:
    QToolBar *toolBar() const;
    QWidget *clientArea() const;

    // Appends a button to ToolBar1 (after a divider when asked) with the
    // tool bar's look; the width defaults to the standard button width.
    void addToolButton(QToolButton *button, bool dividerBefore = false, int width = ToolButtonWidth);
    // Same, but in front of everything else on the tool bar.
    void insertToolButtonFirst(QToolButton *button, int width = ToolButtonWidth);

    // Re-applies the white background after a derived form changed the palette.
    void applyWhiteBackground();

private:
    void styleToolButton(QToolButton *button, int width);

    std::unique_ptr<Ui::TF_Global_Form5> ui;
};
