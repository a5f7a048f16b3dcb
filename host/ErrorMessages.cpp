// The host's PKG_ERRO.MENSAGEM_ERRO: the message a user reads for a server
// error text.

#include "host/HostDatabase.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Turns a database error text into the Portuguese message shown to the user. errorMessage first
// drops the call stack lines, then looks for a known key anywhere in what is left, and falls back
// to the text without its code prefixes. Application errors skip the table, because their own text
// is meant for the user. knownErrorMessages hands out the same constant table, so both functions
// agree on keys and wording.
struct Known
{
    // Matched as a case-sensitive substring, so a fragment must be spelled exactly as the server
    // writes it. Keep it plain ASCII: the search reads it as Latin-1, while knownErrorMessages
    // decodes it as UTF-8.
    const char *key;       // an ORA code or a fragment of SQLite's own text
    const char *message;
};

// Wordings used by several entries are named once, so that a fault reads the same on either
// database: ORA-00001 and "UNIQUE constraint failed" both give this one.
const char kDuplicate[] = "Registro já cadastrado: a operação repetiria um valor que deve ser único.";
const char kRequired[] = "Campo obrigatório não informado.";
const char kLocked[] = "Registro em uso por outro usuário. Aguarde alguns instantes e tente novamente.";
const char kNoTable[] = "Tabela ou visão inexistente no banco de dados.";
const char kBadIdentifier[] = "Comando SQL com identificador inválido.";
const char kParent[] = "Registro relacionado não encontrado.";
const char kChildren[] = "Existem registros dependentes deste; a exclusão não é permitida.";
const char kBadDate[] = "Data inválida.";
const char kConnection[] = "A conexão com o banco de dados foi perdida. Entre novamente no sistema.";

// ORA codes first, then the texts SQLite gives for the same faults.
const Known kKnown[] = {
    {"ORA-00001", kDuplicate},
    {"ORA-01400", kRequired},
    {"ORA-01407", kRequired},
    {"ORA-01722", "Número inválido: um dos valores informados não é um número."},
    {"ORA-01476", "Divisão por zero."},
    {"ORA-01427", "A consulta retornou mais de uma linha onde se esperava apenas uma."},
    {"ORA-01979", "Senha do papel de banco de dados ausente ou inválida. Contate o administrador do sistema."},
    {"ORA-01919", "Papel de banco de dados inexistente. Contate o administrador do sistema."},
    {"ORA-01031", "Privilégios insuficientes para esta operação."},
    {"ORA-00942", kNoTable},
    {"ORA-00904", kBadIdentifier},
    {"ORA-00054", kLocked},
    {"ORA-02291", kParent},
    {"ORA-02292", kChildren},
    {"ORA-01756", "Comando SQL com texto entre aspas não terminado."},
    {"ORA-01858", kBadDate},
    {"ORA-01861", kBadDate},
    {"ORA-01843", kBadDate},
    {"ORA-01847", kBadDate},
    {"ORA-01401", "Valor maior que o tamanho do campo."},
    {"ORA-12899", "Valor maior que o tamanho do campo."},
    {"ORA-00938", "Número de argumentos insuficiente na chamada de uma função."},
    {"ORA-01481", "Formato de número inválido."},
    {"ORA-01821", "Formato de data inválido."},
    {"ORA-01898", "Formato de número inválido."},
    {"ORA-01489", "O texto resultante é longo demais."},
    {"ORA-01740", "Comando SQL com identificador entre aspas não terminado."},
    {"PLS-00103", "Erro de sintaxe no bloco PL/SQL."},
    {"ORA-03113", kConnection},
    {"ORA-03114", kConnection},
    {"UNIQUE constraint failed", kDuplicate},
    {"NOT NULL constraint failed", kRequired},
    {"FOREIGN KEY constraint failed", kParent},
    {"database is locked", kLocked},
    {"database table is locked", kLocked},
    {"no such table", kNoTable},
    {"no such column", kBadIdentifier},
    {"no such function", "Função inexistente no banco de dados."},
    {"attempt to write a readonly database", "O banco de dados está aberto somente para leitura."},
    {"database disk image is malformed", "O arquivo do banco de dados está danificado."},
    {"unable to open database file", "Não foi possível abrir o banco de dados."},
    {"disk I/O error", "Erro de leitura ou gravação no banco de dados."},
    {"syntax error", "Erro de sintaxe no comando SQL."},
    {"No value for parameter", "Um parâmetro do comando SQL ficou sem valor."},
    {"No database connection", kConnection},
    {"Invalid database handle", kConnection},
};

} // namespace

namespace HostDatabase {

// Keeps the order of the table, which is also the order in which errorMessage tries the keys.
QList<QPair<QString, QString>> knownErrorMessages()
{
    QList<QPair<QString, QString>> out;
    for (const Known &k : kKnown)
        out.append({QString::fromUtf8(k.key), QString::fromUtf8(k.message)});
    return out;
}

// Empty input comes back empty: no key is found in it and there is no prefix to remove.
QString errorMessage(const QString &serverText)
{
    // Drop the PL/SQL call stack lines ("ORA-06512: at ...") that follow the error.
    QStringList lines;
    for (const QString &line : serverText.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        // Only lines that begin with this code, after any indent, are dropped; a line that
        // mentions it further on is kept.
        if (!line.trimmed().startsWith(QLatin1String("ORA-06512")))
            lines << line.trimmed();
    }
    // Joined by newlines rather than spaces, because the prefix pattern below recognises a code
    // only at the start of the text or after a newline.
    const QString text = lines.join(QLatin1Char('\n'));

    // Application errors (ORA-20000 to ORA-20999) carry their own user text.
    static const QRegularExpression appError(QStringLiteral(R"(ORA-20\d{3}:\s*)"));
    // The match may be anywhere in the text. One application error is enough to skip the table,
    // even if another line holds a listed code such as ORA-00001.
    const QRegularExpressionMatch app = appError.match(text);
    if (!app.hasMatch()) {
        // The first entry of the table wins, not the first code in the text. With ORA-00942 on
        // line one and ORA-00001 on line two, the user reads the message for the duplicate value.
        // An entry whose key contains another key must therefore stand before it to be reached.
        for (const Known &k : kKnown) {
            if (text.contains(QLatin1String(k.key)))
                return QString::fromUtf8(k.message);
        }
    }

    // Anything else: the text without its error code prefixes.
    static const QRegularExpression prefix(QStringLiteral(R"((^|\n)\s*[A-Z]{2,5}-\d{4,5}:\s*)"));
    QString out = text;
    // The captured newline is put back so that lines stay apart: "ORA-20001: Lote
    // fechado\nORA-01403: no data" becomes "Lote fechado\nno data".
    out.replace(prefix, QStringLiteral("\\1"));
    return out.trimmed();
}

} // namespace HostDatabase
