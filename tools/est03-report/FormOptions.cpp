#include "FormOptions.h"

#include "data/Codes.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace form_options
{
void usage(const QString &message)
{
    throw UsageError{message};
}

const QList<Row> &rows()
{
    static const QList<Row> all = {
        {"empresa", "Company code (Empresa).", "n", Kind::Code, "edt_empresa"},
        {"almoxarifado", "Warehouse code (Almoxarifado).", "n", Kind::Code, "Edt_Almoxarifado"},
        {"linha", "Product line code (Linha de Produto).", "n", Kind::Code, "edLinha"},
        {"camara", "Chamber code (Câmara); -1: labels in no chamber.", "n", Kind::Code, "edCamara"},
        {"contrato", "Sales contract (Contrato); -1: labels without contract.", "n", Kind::Code, "edContrato"},
        {"conservacao", "Conservation type (Tipo Conservação).", "n", Kind::Code, "edtConservacao"},
        {"produto", "Product code (Código Produto).", "n", Kind::Code, "EdtProduto"},
        {"mix", "Product mix (Mix de Produto).", "n", Kind::CheckedCode, "ckbMixProduto", "edtMixProduto"},
        {"sif", "SIF number; repeat for several.", "n", Kind::CodeLines, "MemoSIF"},
        {"classes", "Product classes among tendal,desossa,miudos,subproduto (default all four).", "list",
         Kind::Classes, nullptr},
        {"data-base", "Base date \"dd/mm/yyyy hh:nn\" (the form keeps the date; the time must be 00:00).", "date",
         Kind::BaseDate, "ckbDataBase", "edtDataBase"},
        {"producao", "Production period dd/mm/yyyy:dd/mm/yyyy.", "period", Kind::Period, "Chk_Periodo", "DT_Inicial",
         "DT_Final"},
        {"dias", "Days in stock INI:FIM (default 0:9999).", "range", Kind::Range, nullptr, "EdtDiasEstoqueIni",
         "EdtDiasEstoqueFim"},
        {"especie", "Movement kind (Espécie Movimento); repeat for several.", "text", Kind::Lines,
         "edtEspecieMovimento"},
        {"embalagem", "Packaging period dd/mm/yyyy:dd/mm/yyyy.", "period", Kind::Period, "chk_dataEmbalagem",
         "DT_EmbalagemInicio", "DT_EmbalagemFim"},
        {"lote", "Slaughter lot (Lote Abate); repeat for several.", "n", Kind::CodeLines, "memoLoteAbate"},
        {"disponivel-venda", "Only boxes in chambers available for sale.", nullptr, Kind::Switch,
         "chkListarSomenteCaixasDisponivel"},
        {"bloqueada", "Blocked production: listar (default), nao-listar or somente.", "choice", Kind::Choice,
         "grpbxProducaoBloqueada", nullptr, nullptr, "listar,nao-listar,somente"},
        {"quebra", "Break (item of \"Quebra\"), 0 to 15.", "n", Kind::Break, "cmbQuebra"},
        {"endereco", "Address code (Endereço, break 14).", "n", Kind::Code, "Edt_Endereco"},
        {"rua", "Street of a structured chamber address.", "x", Kind::Text, "Edt_CamaraRua"},
        {"coluna", "Column of a structured chamber address.", "x", Kind::Text, "Edt_CamaraColuna"},
        {"nivel", "Level of a structured chamber address.", "x", Kind::Text, "Edt_CamaraNivel"},
        {"apto", "Slot of a structured chamber address.", "x", Kind::Text, "Edt_CamaraApto"},
        {"layout", "sintetico (default) or analitico.", "layout", Kind::Choice, "rgTipoRelatorio", nullptr, nullptr,
         "analitico,sintetico"},
        {"ordem", "codigo (default) or alfabetica.", "ordem", Kind::Choice, "rgOrdenacao", nullptr, nullptr,
         "codigo,alfabetica"},
        {"agrupar-enderecadas", "List the addressed labels apart (Agrupar Etiquetas Endereçadas).", nullptr,
         Kind::Switch, "chkAgruparEnderecadas"},
    };
    return all;
}

namespace
{
const QList<QPair<QString, const char *>> &classBoxes()
{
    static const QList<QPair<QString, const char *>> boxes = {{QStringLiteral("tendal"), "chkTendal"},
                                                              {QStringLiteral("desossa"), "chkDesossa"},
                                                              {QStringLiteral("miudos"), "chkMiudos"},
                                                              {QStringLiteral("subproduto"), "chkSubProduto"}};
    return boxes;
}

QString code(const QString &text, const char *option)
{
    if (!codes::readCode(text))
        usage(QStringLiteral("--%1 takes a whole number of at most %2 digits, not \"%3\"")
                  .arg(QLatin1String(option))
                  .arg(codes::kMaxCodeDigits)
                  .arg(text));
    return text.trimmed();
}

QDate date(const QString &text, const char *option)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        usage(QStringLiteral("--%1 takes dates dd/mm/yyyy, not \"%2\"").arg(QLatin1String(option), text));
    return d;
}

QPair<QString, QString> range(const QString &text, const char *option)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2)
        usage(QStringLiteral("--%1 takes FIRST:LAST, not \"%2\"").arg(QLatin1String(option), text));
    return {parts[0], parts[1]};
}

QDate baseDate(const QString &text)
{
    const QString v = text.trimmed();
    const QDateTime dt = QDateTime::fromString(v, QStringLiteral("dd/MM/yyyy HH:mm"));
    const QDate d = dt.isValid() ? dt.date() : QDate::fromString(v, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        usage(QStringLiteral("--data-base takes \"dd/mm/yyyy hh:nn\""));
    if (dt.isValid() && dt.time() != QTime(0, 0))
        usage(QStringLiteral("--data-base: the form's base date holds no time of day; give 00:00"));
    return d;
}

QStringList classes(const QString &text)
{
    const QStringList wanted = text.toLower().split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (wanted.isEmpty())
        usage(QStringLiteral("--classes takes one or more of tendal,desossa,miudos,subproduto"));
    for (const QString &w : wanted) {
        bool known = false;
        for (const auto &c : classBoxes())
            known = known || c.first == w.trimmed();
        if (!known)
            usage(QStringLiteral("--classes: unknown class \"%1\"").arg(w));
    }
    return wanted;
}

int choice(const Row &row, const QString &value)
{
    const QStringList words = QString::fromLatin1(row.choices).split(QLatin1Char(','));
    const int i = int(words.indexOf(value));
    if (i < 0) {
        QStringList quoted = words;
        const QString last = quoted.takeLast();
        usage(QStringLiteral("--%1 takes %2 or %3")
                  .arg(QLatin1String(row.name), quoted.join(QStringLiteral(", ")), last));
    }
    return i;
}

int breakIndex(const QString &text)
{
    bool ok = false;
    const int quebra = text.toInt(&ok);
    if (!ok || quebra < 0 || quebra > 15)
        usage(QStringLiteral("--quebra takes 0 to 15"));
    return quebra;
}

// ---------------------------------------------------------------- a person at the form

template<class W>
W *control(QWidget &form, const char *name)
{
    W *w = form.findChild<W *>(QLatin1String(name));
    if (!w)
        usage(QStringLiteral("the form has no control %1").arg(QLatin1String(name)));
    return w;
}

// Lets what an action leaves queued run before the next one (a focus move
// that an exit handler asked for, as after a message).
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// A click into the control; a hidden or disabled one cannot be filled.
void enter(QWidget *w, const char *option)
{
    if (!w->isVisible() || !w->isEnabled())
        usage(QStringLiteral("--%1: the form does not offer %2 with these choices")
                  .arg(QLatin1String(option), w->objectName()));
    w->setFocus(Qt::MouseFocusReason);
    settle();
}

// Tab, on the control that has the focus.
void leave(QWidget *w)
{
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QCoreApplication::sendEvent(w, &tab);
    settle();
}

void typeInto(QWidget &form, const char *name, const QString &text, const char *option)
{
    auto *edit = control<QLineEdit>(form, name);
    enter(edit, option);
    edit->setText(text);
    leave(edit);
}

void typeLines(QWidget &form, const char *name, const QStringList &lines, const char *option)
{
    auto *memo = control<QPlainTextEdit>(form, name);
    enter(memo, option);
    memo->setPlainText(lines.join(QLatin1Char('\n')));
    leave(memo);
}

void check(QWidget &form, const char *name, bool on, const char *option)
{
    auto *box = control<QCheckBox>(form, name);
    if (box->isChecked() == on)
        return;
    enter(box, option);
    box->click();
    settle();
}

void choose(QWidget &form, const char *name, int index, const char *option)
{
    auto *group = control<RadioGroup>(form, name);
    QRadioButton *b = group->button(index);
    if (!b)
        usage(QStringLiteral("--%1: no item %2").arg(QLatin1String(option)).arg(index));
    enter(b, option);
    b->click();
    settle();
}

void pick(QWidget &form, const char *name, int index, const char *option)
{
    auto *combo = control<QComboBox>(form, name);
    enter(combo, option);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    settle();
}

void typeDate(QWidget &form, const char *name, const QDate &d, const char *option)
{
    auto *edit = control<DateEdit>(form, name);
    enter(edit, option);
    edit->setDate(d);
    leave(edit);
}

// Checks one value for its row; returns it as the form takes it.
void checkValue(const Row &row, const QStringList &values)
{
    const QString value = values.isEmpty() ? QString() : values.last();
    switch (row.kind) {
    case Kind::Code:
    case Kind::CheckedCode:
        code(value, row.name);
        break;
    case Kind::CodeLines:
        for (const QString &v : values)
            code(v, row.name);
        break;
    case Kind::Range: {
        const auto [first, last] = range(value, row.name);
        code(first, row.name);
        code(last, row.name);
        break;
    }
    case Kind::Period: {
        const auto [first, last] = range(value, row.name);
        date(first, row.name);
        date(last, row.name);
        break;
    }
    case Kind::BaseDate:
        baseDate(value);
        break;
    case Kind::Classes:
        classes(value);
        break;
    case Kind::Choice:
        choice(row, value);
        break;
    case Kind::Break:
        breakIndex(value);
        break;
    case Kind::Text:
    case Kind::Lines:
    case Kind::Switch:
        break;
    }
}

void fillRow(QWidget &form, const Row &row, const QStringList &values)
{
    const QString value = values.isEmpty() ? QString() : values.last();
    const char *o = row.name;
    switch (row.kind) {
    case Kind::Code:
        typeInto(form, row.control, code(value, o), o);
        break;
    case Kind::CheckedCode:
        check(form, row.control, true, o);
        typeInto(form, row.second, code(value, o), o);
        break;
    case Kind::Text:
        typeInto(form, row.control, value, o);
        break;
    case Kind::Lines:
    case Kind::CodeLines:
        typeLines(form, row.control, values, o);
        break;
    case Kind::Switch:
        check(form, row.control, true, o);
        break;
    case Kind::Choice:
        choose(form, row.control, choice(row, value), o);
        break;
    case Kind::Break:
        pick(form, row.control, breakIndex(value), o);
        break;
    case Kind::Period: {
        const auto [first, last] = range(value, o);
        check(form, row.control, true, o);
        typeDate(form, row.second, date(first, o), o);
        typeDate(form, row.third, date(last, o), o);
        break;
    }
    case Kind::Range: {
        const auto [first, last] = range(value, o);
        typeInto(form, row.second, first.trimmed(), o);
        typeInto(form, row.third, last.trimmed(), o);
        break;
    }
    case Kind::BaseDate:
        check(form, row.control, true, o);
        typeDate(form, row.second, baseDate(value), o);
        break;
    case Kind::Classes: {
        const QStringList wanted = classes(value);
        // Check the wanted ones first: the form keeps at least one checked.
        for (const auto &c : classBoxes())
            if (wanted.contains(c.first))
                check(form, c.second, true, o);
        for (const auto &c : classBoxes())
            if (!wanted.contains(c.first))
                check(form, c.second, false, o);
        break;
    }
    }
}
}

QList<QCommandLineOption> addOptions(QCommandLineParser &p)
{
    QList<QCommandLineOption> options;
    for (const Row &row : rows()) {
        QCommandLineOption o(QLatin1String(row.name), QString::fromUtf8(row.help),
                             row.valueName ? QLatin1String(row.valueName) : QString());
        p.addOption(o);
        options << o;
    }
    return options;
}

void checkValues(const QCommandLineParser &p, const QList<QCommandLineOption> &options)
{
    for (int i = 0; i < rows().size(); ++i)
        if (p.isSet(options.at(i)))
            checkValue(rows().at(i), p.values(options.at(i)));
}

void fill(QWidget &form, const QCommandLineParser &p, const QList<QCommandLineOption> &options)
{
    for (int i = 0; i < rows().size(); ++i)
        if (p.isSet(options.at(i)))
            fillRow(form, rows().at(i), p.values(options.at(i)));
}
}
