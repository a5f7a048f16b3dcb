/*
 * Reads single values from the host database: each function runs a Query of its own on the
 * caller's connection and takes one column of the first row. CompanyLogo and CurrentCompany take
 * the company from the session's package state, so their answer depends on the company set there
 * earlier.
 */
#include "data/DataRoutines.h"

#include "data/Codes.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

QString CompanyName(Database &db, double codigoEmpresa)
{
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    Query q(db);
    q.setSql({QStringLiteral("select RAZAO_SOCIAL NOME from NUVRA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")});
    q.setParam(QStringLiteral("empresa"), codigoEmpresa);
    q.open();
    if (q.eof())
        return QString();
    QString name = q.asString(QStringLiteral("NOME"));
    for (QChar &c : name) {
        // Done by hand because toUpper would change accented letters as well: "São" becomes "SãO"
        // here.
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return name;
}

// No row, no picture or bytes that are no bitmap: no logo. A database
// error is no missing logo: it reaches the caller like any other.
std::optional<QImage> CompanyLogo(Database &db)
{
    Query q(db);
    q.setSql({QStringLiteral("SELECT LOGOTIPO FROM NUVRA_FIS.EMPRESA"),
              QStringLiteral(" WHERE CODIGO_EMPRESA = NUVRA.PKG_NUVRA.GET_EMPRESA")});
    q.open();
    // Tested before decoding, so that a company without a logo is an ordinary empty answer.
    if (q.eof() || q.isNull(QStringLiteral("LOGOTIPO")))
        return std::nullopt;
    QImage image;
    if (!image.loadFromData(q.asBytes(QStringLiteral("LOGOTIPO")), "BMP"))
        return std::nullopt;
    return image;
}

QString DatabaseUser(Database &db)
{
    Query q(db);
    // USER is a reserved word, so the alias has to be quoted.
    q.setSql({QStringLiteral("select USER \"USER\" from DUAL")});
    q.open();
    return q.asString(QStringLiteral("USER"));
}

QVariant LookupValue(Database &db, const QString &table, const QString &column, const QString &keyColumn,
                     const QString &extraCondition, const QVariant &key)
{
    Query q(db);
    q.addSql(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ")
             + keyColumn + QStringLiteral(" = :1"));
    // The parentheses keep an OR inside the extra condition from matching rows of other keys.
    if (!extraCondition.isEmpty())
        q.addSql(QStringLiteral("AND (") + extraCondition + QStringLiteral(")"));
    // keyText makes the bound text uniform: a key held as the double 12.0 is bound as "12".
    q.setParam(QStringLiteral("1"), codes::keyText(key));
    q.open();
    if (q.eof())
        return QVariant();
    return q.value(0);
}

int CurrentCompany(Database &db)
{
    Query q(db);
    q.setSql({QStringLiteral("select NUVRA.PKG_NUVRA.Get_Empresa EMPRESA from dual")});
    q.open();
    return int(q.asInteger(QStringLiteral("EMPRESA")));
}

QDateTime ServerDateTime(Database &db)
{
    Query q(db);
    q.setSql({QStringLiteral("select SYSDATE \"Data\" from DUAL")});
    q.open();
    return q.asDateTime(QStringLiteral("Data"));
}
