#pragma once

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui
{
class TF_Print_Form5;
}
class QPrintDialog;
class QPrinter;
class Translator;

// Base of the report windows: the white tool bar ("Visualiza", "Imprime",
// "Sair"; "Exportar" and "Envia" hidden), the Enter rule, and the guard that
// turns every "Visualiza"/"Imprime" click into one protected run.
//
// Descendants put their controls into clientArea() and attach their run to
// the buttons by overriding B_VisualizaClick / B_ImprimeClick.
class TF_Print_Form5 : public QDialog
{
    Q_OBJECT

public:
    explicit TF_Print_Form5(QWidget *parent = nullptr);
    ~TF_Print_Form5() override;

    // The area below the tool bar.
    QWidget *clientArea() const;

    // While on, the window sees the Enter key of its controls first.
    bool keyPreview() const { return m_keyPreview; }
    void setKeyPreview(bool on) { m_keyPreview = on; }

    // A "Visualiza" or "Imprime" run is in progress.
    bool runInProgress() const { return BotaoClicado; }

    Translator *translator() const { return m_translator; }
    // PrintDialog1: the print dialog of the window (page numbers allowed).
    QPrintDialog *printDialog();
    QPrinter *printer();
    // The "Visualiza" button (a run started from it shows the report).
    QObject *visualizaButton() const;

protected:
    // The design-time click handlers of the two run buttons; a descendant
    // overrides them with its own run. Empty here.
    virtual void B_VisualizaClick(QObject *sender);
    virtual void B_ImprimeClick(QObject *sender);
    void B_SairClick(QObject *sender);

    // Runs at every show of the window; descendants chain their own.
    virtual void FormShow();

    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    // The click handlers kept at creation, called by the guard.
    std::function<void(QObject *)> EventoVisualizaFilho;
    std::function<void(QObject *)> EventoImprimeFilho;

private:
    void FormCreate();
    void GuardaVisualizaClick();
    void GuardaImprimeClick();
    void guardedRun(const std::function<void(QObject *)> &handler, QObject *sender);
    // The Enter rule; true when the key was taken.
    bool FormKeyPress(QWidget *control, QKeyEvent *event);

    std::unique_ptr<Ui::TF_Print_Form5> ui;
    Translator *m_translator = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    QPrintDialog *m_printDialog = nullptr;
    bool BotaoClicado = false;
    bool m_keyPreview = true;
    bool m_centred = false;
};
