#pragma once

#include <QDialog>
#include <memory>

class QMenu;
class QKeyEvent;
class TNumEdit;
namespace report
{
class Report;
class ReportViewer;
}
namespace Ui
{
class TF_Preview;
}

// Preview window: shows a generated report page by page, with page
// navigation, zoom and printing. The report is generated the first time the
// page-number box takes the focus, which happens as the window opens: the
// first page shows at once and the rest is laid out in the background.
class TF_Preview : public QDialog
{
    Q_OBJECT

public:
    explicit TF_Preview(QWidget *parent = nullptr);
    ~TF_Preview() override;

    // Attaches the report to the viewer and shows the window modally.
    int Execute(report::Report *Report);
    // Attaches without showing (Execute does this first).
    void attach(report::Report *Report);

    report::ReportViewer *viewer() const;
    TNumEdit *pageEdit() const;
    QMenu *popupMenu() const { return PopupMenu1; }
    bool executed() const { return Executed; }

    // Key rules of the page-number box; true when the key was consumed.
    bool NumEdit1KeyDown(QKeyEvent *event);
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void NumEdit1Enter();
    void NumEdit1Exit();
    void ppViewer1PageChange();
    void ppViewer1StatusChange();
    void AdrockComboBox1Change();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void B_ImprimeClick();
    void B_SairClick();
    void Imprime1Click();
    void Irparapgina1Click();
    void Zoom1Click();
    void Sair1Click();
    void scrollBy(int increments, Qt::Orientation o);

    std::unique_ptr<Ui::TF_Preview> ui;
    QMenu *PopupMenu1 = nullptr;
    bool Executed = false;
};
