/*
 * Builds the SQL for each lookup button, opens the matching selection dialog and writes the chosen
 * code into its field. Single choices go through pesquisaSimples(), which then runs the field's
 * own exit handler, or through pesquisaLista(), whose callers finish the work themselves. Multiple
 * choices go through pesquisaMultipla(), which adds lines to a memo. The warehouse has its own
 * path, PesquisaAlmoxarifado(), which serves both the dialog and the check of a typed code.
 * Several lists are narrowed by other fields, such as company, warehouse or chamber, read at the
 * moment of the click.
 */
#include "TF_REstoqueGeral.h"

#include "ui_TF_REstoqueGeral.h"

#include "platform/db/Query.h"
#include "platform/ui/FocusExit.h"
#include "platform/ui/Messages.h"
#include "data/Codes.h"
#include "dialogs/LookupDialog.h"
#include "dialogs/TF_PesquisaGlobal5.h"
#include "dialogs/TF_PesquisaGlobal5Report.h"
#include "dialogs/TF_PesquisaMultiplaSelecao5.h"

#include <QPainter>
#include <QPlainTextEdit>

// The lookup buttons of the EST03 window: what each one lists, and how the
// chosen code comes back into its field.

namespace
{
const QString Todos = QStringLiteral("<Todos>");
}

QIcon TF_REstoqueGeral::lupa()
{
    // The lookup buttons' glyph: a small magnifier.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    // The lens fills the square from (2,2) to (10,10), and the handle drawn next starts at that
    // square's corner, so moving one means moving the other.
    p.drawEllipse(QRectF(2, 2, 8, 8));
    p.setPen(QPen(QColor(90, 60, 20), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    return QIcon(pm);
}

// ---------------------------------------------------------------- warehouse

namespace
{
// Company 0 leaves out the WHERE clause and lists the warehouses of every company. The column
// aliases matter to PesquisaAlmoxarifado(), which filters and reads the rows by "Código" and
// "Descrição".
QString sqlAlmoxarifados(qint64 empresa)
{
    // The company is a whole number already converted: safe to write.
    QString sql = QStringLiteral("SELECT a.codigo_almoxarifado \"Código\", a.nome \"Descrição\", a.ativo\n"
                                 "  FROM nuvra_mat.almoxarifado a\n");
    if (empresa != 0)
        sql += QStringLiteral(" WHERE a.codigo_empresa = '%1'\n").arg(empresa);
    sql += QStringLiteral(" ORDER BY a.codigo_almoxarifado");
    return sql;
}
}

// With AbreDialogo the code passed in is replaced by the dialog's choice; without it the code is
// checked as given. Both ways then share the query that fills the description and rewrites the
// field, so a code chosen in the dialog is read again from the database.
void TF_REstoqueGeral::PesquisaAlmoxarifado(qint64 Empresa, QString Codigo, bool AbreDialogo)
{
    // This early return trims the code, so " 0 " also counts as all warehouses. It changes only
    // the description, runs no query and leaves the field's text as typed.
    if (Codigo.trimmed() == QLatin1String("0") && !AbreDialogo) {
        ui->lbl_AlmoxarifadoDescricao->setText(Todos);
        return;
    }
    const QString sql = sqlAlmoxarifados(Empresa);
    if (AbreDialogo) {
        const QVariant escolhido = pesquisaLista(sql);
        // A dialog closed without a choice gives an invalid value, which becomes "0" here. The
        // last branch then sets both the description and the field to all warehouses.
        Codigo = escolhido.isValid() ? codes::keyText(escolhido) : QStringLiteral("0");
    }
    if (Codigo != QLatin1String("0")) {
        Query q(m_db);
        q.setName(QStringLiteral("Q_Almoxarifado_Pesquisa"));
        // The list's own SQL is wrapped as a subquery, so the typed code is matched against the
        // alias and the company restriction still holds: a warehouse of another company is not
        // found. The code goes in as a bound parameter, not as text.
        q.setSql(QStringList{QStringLiteral("SELECT * FROM (")} + sql.split(QLatin1Char('\n'))
                 + QStringList{QStringLiteral(") T WHERE T.\"Código\" = :codigo")});
        q.setParam(QStringLiteral("codigo"), Codigo);
        q.open();
        if (!q.eof()) {
            ui->lbl_AlmoxarifadoDescricao->setText(q.asString(QStringLiteral("Descrição")));
            ui->Edt_Almoxarifado->setText(q.asString(QStringLiteral("Código")));
        } else {
            Messages::show(this, QStringLiteral("Almoxarifado não localizado!"), Messages::Kind::Warning,
                           QMessageBox::Ok, QStringLiteral("..:: Atenção ::.."));
            // The unknown code stays in the field, with the focus back on it for correction, while
            // the description is cleared so that no earlier warehouse's name stays beside it.
            FocusExit::setFocus(ui->Edt_Almoxarifado);
            ui->lbl_AlmoxarifadoDescricao->clear();
        }
        q.close();
    } else {
        ui->lbl_AlmoxarifadoDescricao->setText(Todos);
        ui->Edt_Almoxarifado->setText(QStringLiteral("0"));
    }
}

// ---------------------------------------------------------------- lookups

QVariant TF_REstoqueGeral::pesquisaLista(const QString &sql)
{
    // Returns the first entry of the dialog's result. An invalid QVariant stands for both no
    // result and an empty list, so callers need one test only.
    const LookupDialog<TF_PesquisaGlobal5Report> dlg(F_PesquisaGlobal5Report, this, m_db);
    dlg->parametrosPesquisa.Sql = sql;
    const std::optional<QStringList> lista = dlg->Open();
    if (!lista || lista->isEmpty())
        return QVariant();
    return lista->first();
}

// The field is changed only when a value was chosen; a cancelled dialog or a null value leaves the
// text alone and skips the exit handler.
void TF_REstoqueGeral::pesquisaSimples(QLineEdit *edit, const QString &sql, int defaultOperator,
                                       const std::function<void()> &exitHandler)
{
    const LookupDialog<TF_PesquisaGlobal5> dlg(F_PesquisaGlobal5, this, m_db);
    const QVariant valor = dlg->Open(sql, 1, 2, defaultOperator, pgWordSearch, QString());
    if (!valor.isValid() || valor.isNull())
        return;
    edit->setText(codes::keyText(valor));
    // Setting the text from code does not make the field lose focus, so its exit handler is called
    // by hand to bring the rest of the window into line with the new code.
    exitHandler();
}

// Chosen codes are added below the lines already in the memo. Nothing is cleared and repeats are
// not filtered, so choosing the same code in two visits leaves it there twice.
void TF_REstoqueGeral::pesquisaMultipla(QPlainTextEdit *memo, const QString &sql)
{
    // Created for this use, with no owner, and released also on failure.
    const LookupDialog<TF_PesquisaMultiplaSelecao5> dlg(nullptr, nullptr, m_db);
    const std::optional<QStringList> lista = dlg->Open(sql, 1, 2, 3, pgWordSearchMultiplaSelecao, QString());
    if (!lista)
        return;
    for (const QString &codigo : *lista)
        memo->appendPlainText(codigo);
}

// Line and product codes are text columns: the "all" row's code is text too
// (a number beside them is a type error for Oracle and PostgreSQL alike).
void TF_REstoqueGeral::b_LinhaClick()
{
    // The focus moves before the list opens, so that another field still being edited is left
    // first and its exit handler does not run in the middle of the lookup.
    ui->edLinha->setFocus(Qt::OtherFocusReason);
    pesquisaSimples(ui->edLinha,
                    QStringLiteral("SELECT /*PRG# 8303*/ * FROM (\n"
                                   "  SELECT l.codigo_linha \"Código\", l.descricao \"Linha\"\n"
                                   "    FROM nuvra_ven.linha l\n"
                                   "  UNION ALL\n"
                                   "  SELECT '0', ' <Todas>' FROM dual\n"
                                   ") ORDER BY \"Linha\""),
                    1, [this] { edLinhaExit(); });
}

void TF_REstoqueGeral::b_CamaraClick()
{
    ui->edCamara->setFocus(Qt::OtherFocusReason);
    // The blanks before the two extra texts serve the sort: where blanks count in the ordering, "
    // <Todas>" with two comes first, " <Sem Câmara>" with one comes second, and the real chambers
    // follow. Their codes 0 and -1 are numbers, in keeping with the number column in the UNION.
    pesquisaSimples(ui->edCamara,
                    QStringLiteral("SELECT /*PRG# 8303*/ * FROM (\n"
                                   "  SELECT c.codigo_camara \"Código\", c.descricao || ' - ' || c.codigo_camara \"Câmara\",\n"
                                   "         c.numero_camara \"Número Câmara\"\n"
                                   "    FROM nuvra_mat.camara c\n"
                                   "  UNION ALL\n"
                                   "  SELECT 0, '  <Todas>', 0 FROM dual\n"
                                   "  UNION ALL\n"
                                   "  SELECT -1, ' <Sem Câmara>', 0 FROM dual\n"
                                   ") ORDER BY \"Câmara\""),
                    1, [this] { edCamaraExit(); });
}

void TF_REstoqueGeral::b_ContratoClick()
{
    ui->edContrato->setFocus(Qt::OtherFocusReason);
    // The company is converted to a whole number before it enters the text.
    const qint64 empresa = codes::fieldCode(ui->Label2->text(), ui->edt_empresa->text());
    // Both %1 marks receive the company. With 0 the DECODE yields the row's own codigo_empresa, so
    // the condition compares the column with itself and lets through each order that has a
    // company; with 5 it becomes codigo_empresa = 5. The two extra rows are joined outside that
    // condition and appear for any company.
    pesquisaSimples(ui->edContrato,
                    QStringLiteral("SELECT /*PRG# 8303*/ * FROM (\n"
                                   "  SELECT o.id_ordem_venda \"Id\", SUBSTR(o.descricao, 1, 55) \"Ordem venda\",\n"
                                   "         o.numero_referencia_cliente \"Número ref.\"\n"
                                   "    FROM nuvra_ven.ordem_venda o\n"
                                   "   WHERE o.codigo_empresa = DECODE(%1, 0, o.codigo_empresa, %1)\n"
                                   "  UNION ALL\n"
                                   "  SELECT 0, '  <Todos>', ' ' FROM dual\n"
                                   "  UNION ALL\n"
                                   "  SELECT -1, ' <Sem Contrato>', ' ' FROM dual\n"
                                   ") ORDER BY \"Ordem venda\"")
                        .arg(empresa),
                    1, [this] { edContratoExit(); });
}

void TF_REstoqueGeral::btnConservacaoClick()
{
    ui->edtConservacao->setFocus(Qt::OtherFocusReason);
    // This list has no row for "all", unlike those of line, chamber and contract, so 0 must be
    // typed into the field.
    pesquisaSimples(ui->edtConservacao,
                    QStringLiteral("SELECT t.id_tipo_conservacao \"Código\", t.descricao \"Descrição\"\n"
                                   "  FROM nuvra_ven.tipo_conservacao t\n"
                                   " ORDER BY t.id_tipo_conservacao"),
                    3, [this] { edtConservacaoExit(); });
}

void TF_REstoqueGeral::btn_empresaClick()
{
    // The database function decides per company: only those for which it returns 1 are listed.
    pesquisaSimples(ui->edt_empresa,
                    QStringLiteral("SELECT empresa.codigo_empresa \"Código Empresa\", empresa.razao_social \"Razão Social\"\n"
                                   "  FROM nuvra_fis.empresa empresa\n"
                                   " WHERE nuvra.permissao_empresa(empresa.codigo_empresa) = 1"),
                    1, [this] { edt_empresaExit(); });
}

// The product list follows the line and conservation fields. A field holding exactly "0" adds no
// condition: with line "0" and conservation "3" the WHERE clause is just p.id_tipo_conservacao =
// 3, and with both "0" there is none.
void TF_REstoqueGeral::SpeedButton1Click()
{
    // Line and conservation codes enter the text as whole numbers.
    QStringList filtros;
    if (ui->edLinha->text() != QLatin1String("0"))
        filtros << QStringLiteral("l.codigo_linha = %1").arg(codes::fieldCode(ui->Label3->text(), ui->edLinha->text()));
    if (ui->edtConservacao->text() != QLatin1String("0"))
        filtros << QStringLiteral("p.id_tipo_conservacao = %1")
                       .arg(codes::fieldCode(ui->lblConservacao->text(), ui->edtConservacao->text()));
    QString sql = QStringLiteral("SELECT * FROM (\n"
                                 "  SELECT p.codigo_produto \"Código Produto\", p.descricao \"Descrição\"\n"
                                 "    FROM nuvra_ven.produto p\n"
                                 "   INNER JOIN nuvra_ven.linha l ON l.sequencial_linha = p.sequencial_linha\n");
    if (!filtros.isEmpty())
        sql += QStringLiteral("   WHERE ") + filtros.join(QStringLiteral(" AND ")) + QLatin1Char('\n');
    sql += QStringLiteral("  UNION ALL\n"
                          "  SELECT '0', '<Todos>' FROM dual\n"
                          ") ORDER BY \"Código Produto\"");
    pesquisaSimples(ui->EdtProduto, sql, 1, [this] { EdtProdutoExit(); });
}

void TF_REstoqueGeral::btnMixProdutoClick()
{
    pesquisaSimples(ui->edtMixProduto,
                    QStringLiteral("SELECT m.id_produto_mix \"Código\", m.descricao \"Descrição\"\n"
                                   "  FROM nuvra_ven.produto_mix m\n"
                                   " ORDER BY m.id_produto_mix ASC"),
                    1, [this] { edtMixProdutoExit(); });
}

void TF_REstoqueGeral::b_almoxarifadoClick()
{
    // The warehouse text is passed only to fill the argument: with the dialog requested, the
    // choice made there replaces it.
    PesquisaAlmoxarifado(codes::fieldCode(ui->Label2->text(), ui->edt_empresa->text()), ui->Edt_Almoxarifado->text(),
                         true);
}

void TF_REstoqueGeral::SpB_EnderecoClick()
{
    ui->Edt_Endereco->setFocus(Qt::OtherFocusReason);
    const qint64 almoxarifado = codes::fieldCode(ui->lblAlmoxarifado->text(), ui->Edt_Almoxarifado->text());
    const qint64 camara = codes::fieldCode(ui->Label1->text(), ui->edCamara->text());
    // Starting from the chamber with an inner join leaves out addresses that have no chamber. The
    // first column, e.busca, is what goes into the address field.
    QString sql = QStringLiteral("SELECT e.busca \"Código\", e.descricao \"Descrição\", e.ATIVO\n"
                                 "  FROM nuvra_mat.camara c\n"
                                 " INNER JOIN nuvra_mat.endereco_almoxarifado e ON c.id_camara = e.id_camara\n");
    QStringList filtros;
    // Each code counts only when it is not 0. Warehouse 3 with chamber 0 gives WHERE
    // e.codigo_almoxarifado = 3; both at 0 list the addresses of every warehouse.
    if (almoxarifado != 0)
        filtros << QStringLiteral("e.codigo_almoxarifado = %1").arg(almoxarifado);
    if (camara != 0)
        filtros << QStringLiteral("c.codigo_camara = %1").arg(camara);
    if (!filtros.isEmpty())
        sql += QStringLiteral(" WHERE ") + filtros.join(QStringLiteral(" AND ")) + QLatin1Char('\n');
    sql += QStringLiteral(" ORDER BY e.descricao");
    const QVariant codigo = pesquisaLista(sql);
    if (!codigo.isValid())
        return;
    ui->Edt_Endereco->setText(codes::keyText(codigo));
    // pesquisaLista() does not run an exit handler as pesquisaSimples() does, so it is called here
    // once the text is in place.
    Edt_EnderecoExit();
}

void TF_REstoqueGeral::btnLoteAbateClick()
{
    const QString texto = ui->edt_empresa->text().trimmed();
    // An empty company or "0" falls back to the current company. The query below compares with a
    // plain equals sign and has no branch for all companies, so a 0 passed on would be looked up
    // as a company code.
    const qint64 empresa = (texto.isEmpty() || texto == QLatin1String("0")) ? empresaCorrente()
                                                                            : codes::fieldCode(ui->Label2->text(), texto);
    ui->memoLoteAbate->setFocus(Qt::OtherFocusReason);
    pesquisaMultipla(ui->memoLoteAbate,
                     QStringLiteral("SELECT lo.numero_lote \"Número Lote\", lo.data \"Data Abate\", lo.sequencia \"Sequência\"\n"
                                    "  FROM nuvra_pec.lote_abate lo\n"
                                    " INNER JOIN nuvra_pec.ordem_compra_gado oc ON oc.id_ordem_compra_gado = lo.id_ordem_compra_gado\n"
                                    " WHERE oc.codigo_empresa = %1\n"
                                    " ORDER BY lo.data DESC")
                         .arg(empresa));
}

void TF_REstoqueGeral::btnEspecieMovimentoClick()
{
    // A click cannot come from a disabled button, but the handler can also be called directly;
    // this test keeps the memo unchanged in that case too.
    if (!ui->btnEspecieMovimento->isEnabled())
        return;
    ui->edtEspecieMovimento->setFocus(Qt::OtherFocusReason);
    pesquisaMultipla(ui->edtEspecieMovimento,
                     QStringLiteral("SELECT E.CODIGO_ESPECIE \"Espécie\", E.DESCRICAO \"Descrição\"\n"
                                    "  FROM NUVRA_MAT.ESPECIE E\n"
                                    " ORDER BY E.CODIGO_ESPECIE"));
}
