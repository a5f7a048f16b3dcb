#include "host/DemoData.h"

#include "host/HostDatabase.h"
#include "host/SqliteUtil.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <vector>

namespace {

// splitmix64: a small generator whose sequence is the same on every platform
// and library (std distributions are not).
class Rng
{
public:
    explicit Rng(quint64 seed) : m_s(seed ^ 0x9E3779B97F4A7C15ULL) {}
    quint64 next()
    {
        quint64 z = (m_s += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // [0, 1)
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    // [lo, hi]
    qint64 range(qint64 lo, qint64 hi) { return lo + qint64(next() % quint64(hi - lo + 1)); }
    bool chance(double p) { return uniform() < p; }
    template<class T>
    const T &pick(const std::vector<T> &v) { return v[size_t(next() % v.size())]; }
    // Index by weights.
    int weighted(std::initializer_list<int> weights)
    {
        int total = 0;
        for (int w : weights)
            total += w;
        int r = int(next() % quint64(total));
        int i = 0;
        for (int w : weights) {
            if (r < w)
                return i;
            r -= w;
            ++i;
        }
        return i - 1;
    }

private:
    quint64 m_s;
};

const QDate kEpoch(1899, 12, 30);

double dayCount(const QDate &d) { return double(kEpoch.daysTo(d)); }
QDate dateOf(double days) { return kEpoch.addDays(qint64(std::floor(days))); }
// Weights and prices are stored with fixed decimals.
double cents(qint64 c) { return double(c) / 100.0; }

struct Company
{
    int code;
    const char *name;
    const char *fantasy;
    const char *cnpj;
    const char *city;
    const char *uf;
    QRgb logoColour;   // 0: no logo
    std::vector<int> sif;
};

struct Warehouse
{
    int code;
    int company;
    const char *name;
    int active;
};

struct Chamber
{
    int id;
    int code;
    int number;            // 0: none
    const char *description;   // nullptr: none
    int warehouse;
    int notForSale;
    enum Layout { Structured, PartialStructure, FreeAddresses, NoAddresses } layout;
    std::vector<int> addresses;   // ID_ENDERECO_ALMOXARIFADO of its addresses
};

struct Line
{
    int seq;
    const char *code;
    const char *description;
};

struct Product
{
    int code;
    const char *description;
    int line;          // 0: none
    int conservation;  // 0: none
    const char *klass; // CCO, CSO, MIU, SUB
    int family;        // 0: material without family
    int group;
    int shelfDays;
    double weight;     // standard weight of a box or piece
    bool hanging;      // sold as hanging carcass pieces ('G')
    int seq = 0;       // SEQUENCIAL_PRODUTO, filled when inserted
    int material = 0;
    QByteArray codeText;
};

struct Order
{
    int id;
    int company;
    QString description;
    QString reference;
    int destination;   // 0: none
};

struct Registro
{
    int id;
    int nomenclatureA;
    int nomenclatureB;   // 0: same as A
    int quality;         // 0: no weighing
};

std::vector<Company> companies()
{
    return {
        {1, "FRIGORÍFICO BOI NOBRE LTDA", "BOI NOBRE", "12.345.678/0001-90", "Barretos", "SP", qRgb(170, 20, 30), {226, 1811}},
        {2, "Frigorífico Vale do Araguaia S.A.", "VALE DO ARAGUAIA", "23.456.789/0001-01", "Barra do Garças", "MT", 0, {3250}},
        {105, "CARNES PAMPA GAÚCHO LTDA", "PAMPA GAÚCHO", "34.567.890/0001-12", "Bagé", "RS", qRgb(20, 110, 50), {4267}},
    };
}

std::vector<Warehouse> warehouses()
{
    return {
        {1, 1, "CÂMARAS FRIAS - PRODUTO ACABADO", 1},
        {2, 1, "EXPEDIÇÃO", 1},
        {3, 1, "ALMOXARIFADO DESATIVADO", 0},
        {12, 2, "CÂMARAS DE ESTOCAGEM - VALE", 1},
        {13, 2, "TÚNEL DE CONGELAMENTO", 1},
        {21, 105, "ESTOQUE PAMPA", 1},
    };
}

std::vector<Chamber> chambers()
{
    return {
        {101, 1, 1, "CÂMARA 01 - RESFRIADOS", 1, 0, Chamber::Structured, {}},
        {102, 2, 2, "CÂMARA 02 - CONGELADOS", 1, 0, Chamber::Structured, {}},
        {103, 3, 3, "CÂMARA 03 - MIÚDOS", 1, 0, Chamber::FreeAddresses, {}},
        {104, 4, 0, "TÚNEL DE ESTOCAGEM", 2, 1, Chamber::NoAddresses, {}},
        {105, 5, 5, nullptr, 2, 0, Chamber::PartialStructure, {}},
        {106, 12, 1, "CÂMARA 01 - VALE", 12, 0, Chamber::Structured, {}},
        {107, 13, 2, "CÂMARA 02 - VALE CONGELADOS", 13, 0, Chamber::FreeAddresses, {}},
        {108, 21, 1, "CÂMARA PAMPA", 21, 0, Chamber::Structured, {}},
    };
}

std::vector<Line> lines()
{
    return {
        {1, "1", "TRASEIRO"},
        {2, "2", "DIANTEIRO"},
        {3, "3", "CORTES DESOSSADOS"},
        {4, "4", "MIÚDOS"},
        {5, "5", "SUBPRODUTOS"},
        {6, "10", "EXPORTAÇÃO"},
        {7, "12", nullptr},
        {8, "20", "LINHA SEM PRODUTOS"},
    };
}

std::vector<Product> products()
{
    return {
        {1001, "TRASEIRO SERROTE C/ OSSO", 1, 1, "CCO", 1, 1, 15, 75, true},
        {1002, "TRASEIRO ESPECIAL (PISTOLA)", 1, 1, "CCO", 1, 1, 15, 70, true},
        {1003, "DIANTEIRO C/ 5 COSTELAS", 2, 1, "CCO", 1, 2, 15, 55, true},
        {1004, "PONTA DE AGULHA", 2, 1, "CCO", 1, 2, 15, 25, true},
        {1005, "MEIA CARCAÇA BOVINA", 1, 1, "CCO", 1, 1, 12, 120, true},
        {1006, "TRASEIRO SERROTE CONGELADO", 6, 2, "CCO", 1, 1, 365, 72, false},
        {2001, "PICANHA BOVINA RESFRIADA", 3, 1, "CSO", 1, 3, 45, 18, false},
        {2002, "ALCATRA COMPLETA", 3, 1, "CSO", 1, 3, 45, 24, false},
        {2003, "CONTRAFILÉ", 3, 1, "CSO", 1, 3, 45, 25, false},
        {2004, "FILÉ MIGNON S/ CORDÃO", 3, 1, "CSO", 1, 3, 45, 16, false},
        {2005, "MAMINHA", 3, 1, "CSO", 1, 3, 45, 18, false},
        {2006, "FRALDINHA", 3, 1, "CSO", 1, 4, 45, 20, false},
        {2007, "CUPIM", 3, 1, "CSO", 1, 4, 45, 22, false},
        {2008, "COXÃO MOLE", 3, 1, "CSO", 1, 4, 45, 26, false},
        {2009, "COXÃO DURO", 3, 1, "CSO", 1, 4, 45, 26, false},
        {2010, "PATINHO", 3, 1, "CSO", 1, 4, 45, 25, false},
        {2011, "LAGARTO", 3, 1, "CSO", 1, 4, 45, 22, false},
        {2012, "MÚSCULO DIANTEIRO", 3, 1, "CSO", 1, 4, 45, 24, false},
        {2013, "ACÉM", 3, 1, "CSO", 1, 4, 45, 26, false},
        {2014, "PEITO", 3, 1, "CSO", 1, 4, 45, 25, false},
        {2015, "COSTELA MINGA", 3, 1, "CSO", 1, 4, 45, 28, false},
        {2016, "PICANHA CONGELADA EXPORTAÇÃO", 6, 2, "CSO", 1, 3, 720, 18, false},
        {2017, "CONTRAFILÉ CONGELADO EXPORTAÇÃO", 6, 2, "CSO", 1, 3, 720, 25, false},
        {2018, "CARNE INDUSTRIAL 90 VL", 3, 2, "CSO", 1, 4, 540, 27, false},
        {2019, "ALCATRA SEM TIPO DE CONSERVAÇÃO", 3, 0, "CSO", 1, 3, 45, 24, false},
        {2020, "PALETA", 7, 1, "CSO", 1, 4, 45, 26, false},
        {3001, "FÍGADO BOVINO CONGELADO", 4, 2, "MIU", 2, 1, 365, 20, false},
        {3002, "CORAÇÃO BOVINO", 4, 2, "MIU", 2, 1, 365, 18, false},
        {3003, "LÍNGUA BOVINA", 4, 2, "MIU", 2, 2, 365, 15, false},
        {3004, "RABADA", 4, 2, "MIU", 2, 2, 365, 16, false},
        {3005, "BUCHO BRANQUEADO", 4, 2, "MIU", 2, 1, 365, 20, false},
        {3006, "RIM BOVINO", 4, 1, "MIU", 2, 1, 10, 12, false},
        {3007, "MOCOTÓ", 4, 2, "MIU", 2, 2, 365, 20, false},
        {4001, "SEBO BOVINO INDUSTRIAL", 5, 4, "SUB", 3, 1, 180, 25, false},
        {4002, "OSSO PARA FARINHA", 5, 4, "SUB", 3, 2, 30, 30, false},
        {4003, "FARINHA DE CARNE E OSSOS", 5, 4, "SUB", 3, 2, 365, 50, false},
        {4004, "COURO VERDE SALGADO", 5, 3, "SUB", 3, 3, 90, 35, false},
        {4005, "SANGUE EM PÓ", 5, 4, "SUB", 0, 0, 365, 25, false},
        {4006, "BILE BOVINA", 0, 4, "SUB", 3, 1, 180, 20, false},
    };
}

const char *const kCustomers[] = {
    "SUPERMERCADOS BOA COMPRA LTDA", "ATACADÃO CENTRO-OESTE S.A.", "CHURRASCARIA GAÚCHA DO SUL",
    "DISTRIBUIDORA DE CARNES PAULISTA LTDA", "FRIGOMAR EXPORT TRADING", "REDE ECONOMIZE DE SUPERMERCADOS",
    "CASA DE CARNES SÃO JORGE", "HAMBURGUERIA ARTESANAL DO CERRADO", "SHANGHAI MEAT IMPORT CO.",
    "EUROMEAT HANDELS GMBH",
};

const char *const kSuppliers[] = {
    "FAZENDA SANTA FÉ", "AGROPECUÁRIA RIO VERDE", "FAZENDA BOA VISTA", "PECUÁRIA TRÊS IRMÃOS",
    "FAZENDA ÁGUA LIMPA", "CONFINAMENTO ESTRELA DO SUL",
};

// A simple emblem (no text, so that no font is needed): a frame and a
// stylised bull's head in the company's colour.
QByteArray logoBmp(QRgb colour)
{
    QImage img(160, 80, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor c = QColor::fromRgb(colour);
    p.setPen(QPen(c, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(2, 2, 155, 75);
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(55, 22, 50, 44));          // head
    QPainterPath horns;
    horns.moveTo(58, 30);
    horns.quadTo(30, 22, 28, 8);
    horns.quadTo(44, 22, 62, 24);
    horns.moveTo(102, 30);
    horns.quadTo(130, 22, 132, 8);
    horns.quadTo(116, 22, 98, 24);
    p.drawPath(horns);
    p.setBrush(Qt::white);
    p.drawEllipse(QRect(67, 36, 7, 7));            // eyes
    p.drawEllipse(QRect(86, 36, 7, 7));
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return bytes;
}

class Generator
{
public:
    Generator(sqlite3 *db, const DemoData::Options &o)
        : m_db(db), m_opt(o), m_rng(o.seed),
          m_today(o.today.isValid() ? o.today : QDate::currentDate()), m_todayDays(dayCount(m_today))
    {
        if (m_opt.labels >= kCatalogueLabels)
            widenCatalogue();
    }

    DemoData::Summary run()
    {
        HostDatabase::createSchema(m_db);
        sql::exec(m_db, "BEGIN");
        try {
            masterData();
            slaughter();
            labels();
            settings();
            sql::exec(m_db, "COMMIT");
        } catch (...) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        // No ANALYZE: with statistics the planner drives the report statements
        // from the small master tables into the label table (skip-scans,
        // automatic indexes), several times slower than one pass over the labels.
        HostDatabase::createLabelIndexes(m_db);
        return m_summary;
    }

private:
    void masterData()
    {
        {
            sql::Statement st(m_db, "INSERT INTO NUVRA_FIS__EMPRESA VALUES (?1,?2,?3,?4,?5,?6,?7)");
            for (const Company &c : m_companies) {
                st.bind(1, c.code);
                st.bind(2, c.name);
                st.bind(3, c.fantasy);
                st.bind(4, c.cnpj);
                st.bind(5, c.city);
                st.bind(6, c.uf);
                if (c.logoColour)
                    st.bindBlob(7, logoBmp(c.logoColour));
                else
                    st.bindNull(7);
                st.run();
            }
        }
        {
            sql::Statement st(m_db, "INSERT INTO NUVRA__USUARIO_EMPRESA VALUES (?1,?2)");
            for (int u = 0; u < m_opt.users.size(); ++u) {
                for (const Company &c : m_companies) {
                    // The second and later users do not see the last company.
                    if (u > 0 && &c == &m_companies.back())
                        continue;
                    st.bind(1, m_opt.users[u].toUpper());
                    st.bind(2, c.code);
                    st.run();
                }
            }
        }
        {
            sql::Statement st(m_db, "INSERT INTO NUVRA_MAT__ALMOXARIFADO VALUES (?1,?2,?3,?4)");
            for (const Warehouse &w : m_warehouses) {
                st.bind(1, w.code);
                st.bind(2, w.company);
                st.bind(3, w.name);
                st.bind(4, w.active);
                st.run();
            }
        }
        sql::exec(m_db,
                  "INSERT INTO NUVRA_VEN__PARAMETROS VALUES (1, 1), (2, 12);"
                  "INSERT INTO NUVRA_PCP__PARAMETROS VALUES (1, 1, '999.999.999'), (2, 0, '99-9999-999');");
        chambersAndAddresses();
        {
            sql::Statement st(m_db, "INSERT INTO NUVRA_VEN__LINHA VALUES (?1,?2,?3)");
            for (const Line &l : lines()) {
                st.bind(1, l.seq);
                st.bind(2, l.code);
                if (l.description)
                    st.bind(3, l.description);
                else
                    st.bindNull(3);
                st.run();
            }
        }
        sql::exec(m_db,
                  "INSERT INTO NUVRA_VEN__TIPO_CONSERVACAO VALUES (1,'RESFRIADO'),(2,'CONGELADO'),(3,'SALGADO'),"
                  "(4,'TEMPERATURA AMBIENTE');"
                  "INSERT INTO NUVRA_MAT__FAMILIA VALUES (1,'CARNE BOVINA'),(2,'MIÚDOS BOVINOS'),(3,'SUBPRODUTOS BOVINOS');"
                  "INSERT INTO NUVRA_MAT__GRUPO VALUES (1,1,'TRASEIRO'),(1,2,'DIANTEIRO'),(1,3,'CORTES NOBRES'),"
                  "(1,4,'CORTES POPULARES'),(2,1,'VÍSCERAS'),(2,2,'MIÚDOS DIVERSOS'),(3,1,'GORDURAS'),"
                  "(3,2,'OSSOS E FARINHAS'),(3,3,'COUROS');"
                  "INSERT INTO NUVRA_MAT__ESPECIE VALUES ('PRD','PRODUÇÃO'),('TRF','TRANSFERÊNCIA ENTRE ALMOXARIFADOS'),"
                  "('DEV','DEVOLUÇÃO DE CLIENTE'),('REC','RECLASSIFICAÇÃO'),('INV','AJUSTE DE INVENTÁRIO'),"
                  "('REP','REPROCESSO');"
                  "INSERT INTO NUVRA_PEC__DESTINO_ABATE VALUES (1,'MERCADO INTERNO','DDMMAA-PPPP-SSS'),"
                  "(2,'UNIÃO EUROPEIA','AAAAMMDD/PPPPPP/SS'),(3,'CHINA',NULL);");
        {
            sql::Statement mat(m_db, "INSERT INTO NUVRA_MAT__MATERIAL VALUES (?1,?2,?3,?4,?5)");
            sql::Statement st(m_db, "INSERT INTO NUVRA_VEN__PRODUTO VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9)");
            int seq = 0;
            for (Product &p : m_products) {
                p.seq = ++seq;
                p.material = 50000 + p.seq;
                p.codeText = QByteArray::number(p.code);
                mat.bind(1, p.material);
                mat.bind(2, p.description);
                if (p.family) {
                    mat.bind(3, p.family);
                    mat.bind(4, p.group);
                } else {
                    mat.bindNull(3);
                    mat.bindNull(4);
                }
                mat.bind(5, p.hanging ? "PC" : "CX");
                mat.run();
                st.bind(1, p.seq);
                st.bind(2, QString::number(p.code));
                st.bind(3, p.description);
                p.line ? st.bind(4, p.line) : st.bindNull(4);
                p.conservation ? st.bind(5, p.conservation) : st.bindNull(5);
                st.bind(6, p.material);
                st.bind(7, p.klass);
                st.bind(8, p.shelfDays);
                st.bind(9, p.weight);
                st.run();
            }
        }
        {
            sql::Statement mix(m_db, "INSERT INTO NUVRA_VEN__PRODUTO_MIX VALUES (?1,?2)");
            sql::Statement item(m_db, "INSERT INTO NUVRA_VEN__PRODUTO_MIX_ITEM VALUES (?1,?2)");
            const struct { int id; const char *name; std::vector<int> codes; } mixes[] = {
                {1, "MIX CHURRASCO", {2001, 2005, 2006, 2007, 2015}},
                {2, "MIX EXPORTAÇÃO UNIÃO EUROPEIA", {2016, 2017, 1006}},
                {3, "MIX MIÚDOS", {3001, 3002, 3003, 3004}},
                {4, "MIX SEM ITENS", {}},
            };
            for (const auto &m : mixes) {
                mix.bind(1, m.id);
                mix.bind(2, m.name);
                mix.run();
                for (int code : m.codes) {
                    item.bind(1, m.id);
                    item.bind(2, productByCode(code).seq);
                    item.run();
                }
            }
        }
        orders();
    }

    void chambersAndAddresses()
    {
        sql::Statement st(m_db, "INSERT INTO NUVRA_MAT__CAMARA VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16)");
        sql::Statement addr(m_db, "INSERT INTO NUVRA_MAT__ENDERECO_ALMOXARIFADO VALUES (?1,?2,?3,?4,?5,?6)");
        int nextAddress = 0;
        int busca = 1000;
        for (Chamber &c : m_chambers) {
            st.bind(1, c.id);
            st.bind(2, c.code);
            c.number ? st.bind(3, c.number) : st.bindNull(3);
            c.description ? st.bind(4, c.description) : st.bindNull(4);
            st.bind(5, c.warehouse);
            st.bind(6, c.notForSale);
            // Address text "CC.RR.LL.N.AA": chamber, street, column, level, slot.
            const int pos[5][2] = {{1, 2}, {4, 2}, {7, 2}, {10, 1}, {12, 2}};
            for (int k = 0; k < 5; ++k) {
                const bool has = c.layout == Chamber::Structured
                                 || (c.layout == Chamber::PartialStructure && k >= 1 && k <= 3);
                if (has) {
                    st.bind(7 + 2 * k, pos[k][0]);
                    st.bind(8 + 2 * k, pos[k][1]);
                } else {
                    st.bindNull(7 + 2 * k);
                    st.bindNull(8 + 2 * k);
                }
            }
            st.run();

            QStringList texts;
            if (c.layout == Chamber::Structured || c.layout == Chamber::PartialStructure) {
                for (int rua = 1; rua <= 3; ++rua)
                    for (int col = 1; col <= 4; ++col)
                        for (int niv = 1; niv <= 3; ++niv)
                            for (int apto = 1; apto <= 2; ++apto) {
                                QString t = QStringLiteral("%1.%2.%3.%4")
                                                .arg(c.number % 100, 2, 10, QLatin1Char('0'))
                                                .arg(rua, 2, 10, QLatin1Char('0'))
                                                .arg(col, 2, 10, QLatin1Char('0'))
                                                .arg(niv);
                                if (c.layout == Chamber::Structured)
                                    t += QStringLiteral(".%1").arg(apto, 2, 10, QLatin1Char('0'));
                                else if (apto == 2)
                                    continue;
                                texts << t;
                            }
            } else if (c.layout == Chamber::FreeAddresses) {
                for (int b = 1; b <= 6; ++b)
                    texts << QStringLiteral("BOX %1 - %2").arg(b, 2, 10, QLatin1Char('0'))
                                 .arg(b % 2 ? QStringLiteral("FRENTE") : QStringLiteral("FUNDO"));
            }
            for (const QString &t : texts) {
                const int id = ++nextAddress;
                addr.bind(1, id);
                addr.bind(2, c.id);
                addr.bind(3, c.warehouse);
                addr.bind(4, ++busca);
                addr.bind(5, t);
                addr.bind(6, m_rng.chance(0.05) ? 0 : 1);
                addr.run();
                c.addresses.push_back(id);
            }
        }
    }

    void orders()
    {
        sql::Statement st(m_db, "INSERT INTO NUVRA_VEN__ORDEM_VENDA VALUES (?1,?2,?3,?4,?5,?6,?7)");
        // Order 0 stands for "no contract" in the ERP.
        st.bind(1, 0);
        st.bindNull(2);
        st.bind(3, "SEM CONTRATO");
        st.bindNull(4);
        st.bindNull(5);
        st.bindNull(6);
        st.bindNull(7);
        st.run();
        for (int id = 1; id <= 24; ++id) {
            Order o;
            o.id = id;
            o.company = m_companies[size_t(m_rng.weighted({55, 30, 15}))].code;
            const char *customer = kCustomers[m_rng.next() % std::size(kCustomers)];
            const int year = m_today.year() - int(m_rng.range(0, 1));
            o.description = QStringLiteral("CONTRATO %1/%2 - %3").arg(year).arg(m_rng.range(1, 999), 4, 10, QLatin1Char('0'))
                                .arg(QString::fromUtf8(customer));
            if (m_rng.chance(0.3))
                o.description += QStringLiteral(" - ENTREGA PARCELADA EM %1 VEZES").arg(m_rng.range(2, 6));
            if (!m_rng.chance(0.15))
                o.reference = QStringLiteral("PC-%1/%2").arg(m_rng.range(1000, 99999)).arg(year % 100, 2, 10, QLatin1Char('0'));
            const int dest = m_rng.weighted({50, 25, 15, 10});
            o.destination = dest < 3 ? dest + 1 : 0;
            st.bind(1, o.id);
            st.bind(2, o.company);
            st.bind(3, o.description);
            st.bind(4, o.reference);
            st.bind(5, customer);
            st.bind(6, m_todayDays - double(m_rng.range(1, 400)));
            o.destination ? st.bind(7, o.destination) : st.bindNull(7);
            st.run();
            m_orders.push_back(o);
        }
    }

    void slaughter()
    {
        sql::exec(m_db,
                  "INSERT INTO NUVRA_PEC__LINHA_ABATE VALUES (1,'LINHA 1 - BOVINOS'),(2,'LINHA 2 - BOVINOS'),"
                  "(3,'LINHA DE VACAS');"
                  // One classification is a single blank: the plant's "not identified".
                  "INSERT INTO NUVRA_PEC__QUALIDADE_CARCACA VALUES (1,'MACHO JOVEM (ATÉ 24 MESES)'),(2,'MACHO ADULTO'),"
                  "(3,'FÊMEA JOVEM'),(4,'FÊMEA ADULTA'),(5,' '),(6,'TOURO');"
                  "INSERT INTO NUVRA_PEC__NOMENCLATURA_ABATE VALUES (1,10,'TRASEIRO ESPECIAL',1),(2,11,'TRASEIRO COMUM',1),"
                  "(3,20,'DIANTEIRO',2),(4,21,'DIANTEIRO C/ ACÉM',2),(5,30,'PONTA DE AGULHA',3),"
                  "(6,40,'CARCAÇA CONDENADA - GRAXARIA',NULL);");
        sql::Statement ocg(m_db, "INSERT INTO NUVRA_PEC__ORDEM_COMPRA_GADO VALUES (?1,?2,?3,?4)");
        sql::Statement lot(m_db, "INSERT INTO NUVRA_PEC__LOTE_ABATE VALUES (?1,?2,?3,?4,?5,?6)");
        sql::Statement pes(m_db, "INSERT INTO NUVRA_PEC__CARCACA_PESAGEM VALUES (?1,?2,?3,?4,?5)");
        sql::Statement reg(m_db, "INSERT INTO NUVRA_PEC__REGISTRO_ABATE VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9)");
        std::vector<std::pair<int, int>> purchaseOrders;   // id, company
        for (int id = 1; id <= 8; ++id) {
            const int company = m_companies[size_t((id - 1) % m_companies.size())].code;
            ocg.bind(1, id);
            ocg.bind(2, company);
            ocg.bind(3, kSuppliers[m_rng.next() % std::size(kSuppliers)]);
            ocg.bind(4, m_todayDays - double(m_rng.range(1, 700)));
            ocg.run();
            purchaseOrders.emplace_back(id, company);
        }
        std::map<int, int> lotNumber;   // company -> last lot number
        int registro = 0;
        int weighing = 0;
        const int lots = 40;
        for (int id = 1; id <= lots; ++id) {
            const auto &po = purchaseOrders[size_t(m_rng.next() % purchaseOrders.size())];
            const double day = m_todayDays - double((lots - id) * 15 + m_rng.range(0, 10));
            const int animals = int(m_rng.range(15, 40));
            lot.bind(1, id);
            lot.bind(2, po.first);
            lot.bind(3, ++lotNumber[po.second]);
            lot.bind(4, day);
            lot.bind(5, int(m_rng.range(1, 3)));
            lot.bind(6, animals);
            lot.run();
            for (int a = 1; a <= animals; ++a) {
                Registro r;
                r.id = ++registro;
                // A few carcasses were never weighed.
                if (!m_rng.chance(0.08)) {
                    r.quality = int(m_rng.weighted({30, 20, 15, 15, 10, 10})) + 1;
                    pes.bind(1, ++weighing);
                    pes.bind(2, r.quality);
                    pes.bind(3, cents(m_rng.range(11000, 16000)));
                    pes.bind(4, cents(m_rng.range(11000, 16000)));
                    pes.bind(5, day);
                    pes.run();
                }
                const int lineA = int(m_rng.range(1, 3));
                r.nomenclatureA = int(m_rng.weighted({30, 20, 20, 10, 15, 5})) + 1;
                // Band 2 often has its own line and nomenclature; else band 1's apply.
                const bool ownB = m_rng.chance(0.4);
                r.nomenclatureB = ownB ? int(m_rng.weighted({30, 20, 20, 10, 15, 5})) + 1 : 0;
                reg.bind(1, r.id);
                reg.bind(2, id);
                reg.bind(3, a);
                r.quality ? reg.bind(4, weighing) : reg.bindNull(4);
                reg.bind(5, lineA);
                ownB ? reg.bind(6, int(m_rng.range(1, 3))) : reg.bindNull(6);
                reg.bind(7, r.nomenclatureA);
                r.nomenclatureB ? reg.bind(8, r.nomenclatureB) : reg.bindNull(8);
                reg.bind(9, day);
                reg.run();
                m_registros.push_back(r);
            }
        }
    }

    // Plan of a company's production day and its item for a product, created
    // on first use.
    std::pair<int, int> planItem(int company, int day, const Product &p)
    {
        auto plan = m_plans.find({company, day});
        if (plan == m_plans.end()) {
            if (!m_planSt)
                m_planSt = std::make_unique<sql::Statement>(m_db, "INSERT INTO NUVRA_PCP__TABELA_PCP VALUES (?1,?2,?3,?4)");
            const int id = int(m_plans.size()) + 1;
            m_planSt->bind(1, id);
            m_planSt->bind(2, company);
            m_planSt->bind(3, double(day));
            m_planSt->bind(4, QStringLiteral("PLANO DE PRODUÇÃO %1").arg(dateOf(day).toString(QStringLiteral("dd/MM/yyyy"))));
            m_planSt->run();
            plan = m_plans.emplace(std::make_pair(company, day), id).first;
        }
        auto item = m_items.find({plan->second, p.seq});
        if (item == m_items.end()) {
            if (!m_itemSt)
                m_itemSt = std::make_unique<sql::Statement>(m_db, "INSERT INTO NUVRA_PCP__ITEM_TABELA_PCP VALUES (?1,?2,?3,?4,?5,?6,?7)");
            const int id = int(m_items.size()) + 1;
            const QDate d = dateOf(day);
            m_itemSt->bind(1, id);
            m_itemSt->bind(2, plan->second);
            m_itemSt->bind(3, p.seq);
            m_itemSt->bind(4, company);
            const Order *order = nullptr;
            if (m_rng.chance(0.6))
                order = orderOf(company, true);
            order ? m_itemSt->bind(5, order->id) : m_itemSt->bindNull(5);
            if (m_rng.chance(0.85))
                m_itemSt->bind(6, QStringLiteral("%1%2").arg(d.toString(QStringLiteral("yyMMdd")))
                                      .arg(p.seq, 3, 10, QLatin1Char('0')));
            else
                m_itemSt->bindNull(6);
            m_itemSt->bind(7, double(m_rng.range(50, 2000)));
            m_itemSt->run();
            item = m_items.emplace(std::make_pair(plan->second, p.seq), ItemInfo{id, order}).first;
            ++m_summary.planItems;
        }
        return {plan->second, item->second.id};
    }

    const Order *orderOf(int company, bool withDestination)
    {
        auto &candidates = m_orderCandidates[{company, withDestination}];
        if (candidates.empty()) {
            for (const Order &o : m_orders)
                if (o.company == company && (!withDestination || o.destination))
                    candidates.push_back(&o);
            if (candidates.empty())
                candidates.push_back(nullptr);
        }
        return candidates[size_t(m_rng.next() % candidates.size())];
    }

    // The forced cases of the first labels, so that even a dozen labels show
    // every case the report distinguishes.
    enum Forced {
        None, HangingInChamber, TendalBoxAddressedWithOrder, BoxNoChamber, MiudoBlocked, SubNullWeight,
        Shipped, Cancelled, HangingReleasedOut, HangingNotReleasedIn, Future, VeryOld, OrderZero
    };

    void labels()
    {
        sql::Statement st(m_db,
            "INSERT INTO NUVRA__V_POSICAO_ETIQUETA VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,"
            "?17,?18,?19,?20,?21,?22,?23,?24,?25,?26,?27,?28,?29,?30,?31,?32)");
        sql::Statement quarter(m_db, "INSERT INTO NUVRA_PCP__QUARTEIO VALUES (?1,?2,?3,?4,?5)");
        sql::Statement lotSt(m_db, "INSERT INTO NUVRA_PCP__LOTE_SEPARACAO VALUES (?1,?2,?3,?4,?5)");
        sql::Statement preSt(m_db, "INSERT INTO NUVRA_PCP__PRE_ETIQUETA VALUES (?1,?2,?3,?4,?5)");
        sql::Statement autoSt(m_db, "INSERT INTO NUVRA_PCP__PRODUCAO_AUTOMATICA VALUES (?1,?2,?3,?4)");

        std::vector<const Product *> hanging, byClass[4];
        const char *classes[4] = {"CCO", "CSO", "MIU", "SUB"};
        for (const Product &p : m_products) {
            if (p.hanging)
                hanging.push_back(&p);
            for (int k = 0; k < 4; ++k)
                if (qstrcmp(p.klass, classes[k]) == 0)
                    byClass[k].push_back(&p);
        }
        std::vector<std::vector<const Warehouse *>> warehousesOf(m_companies.size());
        std::map<int, std::vector<const Chamber *>> chambersOf;
        for (size_t c = 0; c < m_companies.size(); ++c)
            for (const Warehouse &w : m_warehouses)
                if (w.company == m_companies[c].code)
                    warehousesOf[c].push_back(&w);
        for (const Chamber &c : m_chambers)
            chambersOf[c.warehouse].push_back(&c);
        std::map<int, int> boxCounter;
        std::map<std::pair<int, int>, int> separationLots;   // (company, day) -> lot
        std::map<int, int> lotSequence;                        // company -> last sequence
        int quarterId = 0, preLabel = 0;
        const std::vector<int> especieWeights = {80, 8, 4, 4, 2, 2};
        const char *especies[] = {"PRD", "TRF", "DEV", "REC", "INV", "REP"};

        for (qint64 n = 1; n <= m_opt.labels; ++n) {
            const Forced forced = n <= 12 ? Forced(n) : None;
            // Kind and product.
            const bool g = forced == HangingInChamber || forced == HangingReleasedOut || forced == HangingNotReleasedIn
                           || (forced == None && m_rng.chance(0.18));
            const Product *p;
            if (g) {
                p = m_rng.pick(hanging);
            } else {
                int k = m_rng.weighted({12, 55, 20, 13});
                if (forced == TendalBoxAddressedWithOrder || forced == OrderZero) k = 0;
                else if (forced == BoxNoChamber || forced == Shipped || forced == Cancelled || forced == Future
                         || forced == VeryOld) k = 1;
                else if (forced == MiudoBlocked) k = 2;
                else if (forced == SubNullWeight) k = 3;
                p = m_rng.pick(byClass[k]);
            }
            // Company and place.
            size_t companyIndex = size_t(m_rng.weighted({55, 30, 15}));
            if (forced == HangingInChamber || forced == TendalBoxAddressedWithOrder)
                companyIndex = 0;
            const Company &company = m_companies[companyIndex];
            const std::vector<const Warehouse *> &whs = warehousesOf[companyIndex];
            const Warehouse *wh = whs.front();
            if (whs.size() > 1) {
                const double r = m_rng.uniform();
                wh = r < 0.7 ? whs[0] : (r < 0.98 || whs.size() < 3) ? whs[1] : whs[2];
            }
            std::vector<const Chamber *> chs = chambersOf[wh->code];
            bool inChamber = !chs.empty() && m_rng.chance(0.72);
            if (forced == HangingInChamber || forced == TendalBoxAddressedWithOrder) {
                inChamber = true;
                wh = whs.front();
                chs = {&m_chambers[0]};
            } else if (forced == BoxNoChamber) {
                inChamber = false;
            }
            const Chamber *chamber = inChamber ? m_rng.pick(chs) : nullptr;
            int address = 0, palletId = 0;
            if (chamber && !chamber->addresses.empty()
                && (forced == TendalBoxAddressedWithOrder || m_rng.chance(0.85))) {
                address = m_rng.pick(chamber->addresses);
                if (m_rng.chance(0.8))
                    palletId = 900000 + address * 10 + int(m_rng.range(0, 4));
            }

            // Dates.
            qint64 age;
            const double r = m_rng.uniform();
            if (r < 0.60) age = m_rng.range(0, 30);
            else if (r < 0.85) age = m_rng.range(31, 180);
            else if (r < 0.97) age = m_rng.range(181, 730);
            else age = m_rng.range(731, 1825);
            if (forced == Future || (forced == None && m_rng.chance(0.003))) age = -1;
            if (forced == VeryOld) age = 1100;
            if (forced == Shipped || forced == Cancelled) age = 40;
            const int day = int(m_todayDays) - int(age);
            // The production date is a day; the label carries the moment it was
            // printed (sometimes the next day). One hanging piece has a time of
            // day on its production date too, as pieces weighed at slaughter do.
            const double production = forced == HangingInChamber ? day + 390.0 / 1440.0 : double(day);
            const double labelled = day + double(m_rng.range(5 * 60, 22 * 60)) / 1440.0
                                    + (age > 0 && m_rng.chance(0.1) ? 1.0 : 0.0);
            const double expiry = day + p->shelfDays;

            // State.
            bool shipped = age > 0 && m_rng.chance(0.09);
            bool cancelled = !shipped && age > 0 && m_rng.chance(0.02);
            if (forced != None) {
                shipped = forced == Shipped;
                cancelled = forced == Cancelled;
            }
            int releasedIn = 1, releasedOut = 0;
            if (g) {
                releasedIn = forced == HangingNotReleasedIn || (forced == None && m_rng.chance(0.04)) ? 0 : 1;
                releasedOut = releasedIn && (forced == HangingReleasedOut || (forced == None && age > 0 && m_rng.chance(0.04))) ? 1 : 0;
            }
            bool hasExit = shipped || cancelled || releasedOut;
            double exitDate = 0;
            if (hasExit) {
                const qint64 maxDays = std::max<qint64>(1, std::min<qint64>(age, 60));
                exitDate = std::max(labelled + 1.0 / 1440.0,
                                    std::min(labelled + double(m_rng.range(60, maxDays * 1440)) / 1440.0,
                                             m_todayDays - 1.0 / 1440.0));
                // Old labels moved out before the movement date was recorded.
                if (age > 100 && (shipped || cancelled) && m_rng.chance(0.1))
                    hasExit = false;
            }
            const bool blocked = forced == MiudoBlocked || (forced == None && m_rng.chance(0.03));

            // Commercial data.
            const Order *order = nullptr;
            bool orderZero = forced == OrderZero;
            if (forced == TendalBoxAddressedWithOrder) {
                order = orderOf(company.code, false);
            } else if (forced == None) {
                const double o = m_rng.uniform();
                if (o < 0.30) order = orderOf(company.code, false);
                else if (o < 0.33) orderZero = true;
            }
            const int sif = m_rng.pick(company.sif);
            const char *especie = especies[m_rng.weighted({especieWeights[0], especieWeights[1], especieWeights[2],
                                                           especieWeights[3], especieWeights[4], especieWeights[5]})];
            QVariant weight;
            if (!(forced == SubNullWeight || (forced == None && m_rng.chance(0.005)))) {
                const double f = 0.85 + 0.3 * m_rng.uniform();
                weight = g ? std::round(p->weight * f * 10.0) / 10.0 : std::round(p->weight * f * 100.0) / 100.0;
            }
            QVariant quantity;
            if (!m_rng.chance(0.003)) {
                if (g || qstrcmp(p->klass, "CCO") == 0 || qstrcmp(p->klass, "SUB") == 0)
                    quantity = 1;
                else
                    quantity = int(m_rng.range(1, qstrcmp(p->klass, "MIU") == 0 ? 20 : 12));
            }

            // Planning: recent production belongs to a plan item.
            int plan = 0, item = 0;
            if (age >= 0 && age <= 120 && m_rng.chance(0.9)) {
                const auto pi = planItem(company.code, day, *p);
                plan = pi.first;
                item = pi.second;
            }

            // Slaughter: hanging pieces carry their carcass' nomenclature and class.
            int nomenclature = 0, quality = 0;
            if (g) {
                const Registro &rg = m_rng.pick(m_registros);
                const bool band2 = m_rng.chance(0.5);
                nomenclature = band2 && rg.nomenclatureB ? rg.nomenclatureB : rg.nomenclatureA;
                quality = rg.quality;
            }

            st.bind(1, n);
            st.bind(2, g ? "G" : "E");
            st.bind(3, p->klass);
            st.bind(4, cancelled ? 1 : 0);
            st.bind(5, shipped ? 1 : 0);
            st.bind(6, releasedIn);
            st.bind(7, releasedOut);
            st.bind(8, blocked ? 1 : 0);
            st.bind(9, production);
            st.bind(10, labelled);
            hasExit ? st.bind(11, exitDate) : st.bindNull(11);
            st.bind(12, expiry);
            st.bind(13, p->codeText);
            st.bind(14, p->seq);
            st.bind(15, p->description);
            p->line ? st.bind(16, p->line) : st.bindNull(16);
            st.bind(17, wh->code);
            chamber ? st.bind(18, chamber->id) : st.bindNull(18);
            order ? st.bind(19, order->id) : orderZero ? st.bind(19, 0) : st.bindNull(19);
            st.bind(20, sif);
            st.bind(21, especie);
            p->conservation ? st.bind(22, p->conservation) : st.bindNull(22);
            st.bindOpt(23, weight);
            st.bindOpt(24, quantity);
            st.bind(25, ++boxCounter[p->seq]);
            st.bind(26, p->material);
            plan ? st.bind(27, plan) : st.bindNull(27);
            item ? st.bind(28, item) : st.bindNull(28);
            nomenclature ? st.bind(29, nomenclature) : st.bindNull(29);
            quality ? st.bind(30, quality) : st.bindNull(30);
            address ? st.bind(31, address) : st.bindNull(31);
            palletId ? st.bind(32, palletId) : st.bindNull(32);
            st.run();
            ++m_summary.labels;

            // Tendal boxes: the quarters they were cut from, one band or both.
            if (!g && qstrcmp(p->klass, "CCO") == 0 && (forced == TendalBoxAddressedWithOrder || m_rng.chance(0.65))) {
                const Registro &rg = m_rng.pick(m_registros);
                const int band = m_rng.chance(0.7) ? 1 : 2;
                const int bands[2] = {band, 3 - band};
                const int count = m_rng.chance(0.1) ? 2 : 1;
                for (int b = 0; b < count; ++b) {
                    quarter.bind(1, ++quarterId);
                    quarter.bind(2, n);
                    quarter.bind(3, rg.id);
                    quarter.bind(4, bands[b]);
                    quarter.bindOpt(5, weight);
                    quarter.run();
                    ++m_summary.quarters;
                }
            }

            // Separation lots: labels printed from a lot's pre-label.
            if (item && m_items.count({plan, p->seq}) && m_items.at({plan, p->seq}).order
                && m_rng.chance(0.35)) {
                auto lot = separationLots.find({company.code, day});
                if (lot == separationLots.end()) {
                    const int id = int(separationLots.size()) + 1;
                    const int seq = ++lotSequence[company.code];
                    lotSt.bind(1, id);
                    lotSt.bind(2, company.code);
                    lotSt.bind(3, double(day));
                    lotSt.bind(4, seq);
                    lotSt.bind(5, QStringLiteral("LOTE DE SEPARAÇÃO %1").arg(seq));
                    lotSt.run();
                    lot = separationLots.emplace(std::make_pair(company.code, day), id).first;
                }
                preSt.bind(1, ++preLabel);
                preSt.bind(2, plan);
                preSt.bind(3, p->seq);
                preSt.bind(4, lot->second);
                preSt.bind(5, production);
                preSt.run();
                autoSt.bind(1, preLabel);
                autoSt.bind(2, preLabel);
                autoSt.bind(3, n);
                autoSt.bind(4, labelled);
                autoSt.run();
                ++m_summary.preLabels;
            }
        }
    }

    void settings()
    {
        HostDatabase::setSetting(m_db, QStringLiteral("DATA_GERACAO"), m_today.toString(QStringLiteral("dd/MM/yyyy")));
        HostDatabase::setSetting(m_db, QStringLiteral("SEMENTE"), QString::number(m_opt.seed));
        HostDatabase::setSetting(m_db, QStringLiteral("ETIQUETAS"), QString::number(m_opt.labels));
        if (!m_opt.rolePassword.isEmpty()) {
            const QByteArray salt = QCryptographicHash::hash(
                "est03-demo-role:" + QByteArray::number(m_opt.seed), QCryptographicHash::Sha256).left(16);
            HostDatabase::setRolePassword(m_db, QStringLiteral("NUVRA_USER"), m_opt.rolePassword, salt);
        }
    }

    // From this many labels on, the plant sells a catalogue of hundreds of
    // products, as a real one does: each hand-made product also comes in
    // packings (boxes) or grades (hanging pieces). Without it, a few dozen
    // products would each hold several percent of a large database, far from
    // what one product's stock is in production. Smaller databases keep the
    // hand-made catalogue, so their contents do not change.
    static constexpr qint64 kCatalogueLabels = 100000;

    void widenCatalogue()
    {
        struct Variant
        {
            const char *suffix;
            double weight;   // factor on the standard weight
        };
        static const Variant packings[] = {
            {"CX 10 KG", 0.5},      {"CX 20 KG", 1.0},        {"CX 30 KG", 1.4},      {"VÁCUO 1 KG", 0.8},
            {"VÁCUO 2,5 KG", 0.9},  {"PORCIONADO 500 G", 0.6}, {"MARCA PREMIUM", 1.0}, {"MARCA ECONÔMICA", 1.0},
            {"HALAL", 1.0},         {"KOSHER", 1.0},
        };
        // Hanging pieces are sold by animal category and by the market their
        // slaughter was certified for.
        static const Variant categories[] = {
            {"BOI", 1.0}, {"VACA", 0.85}, {"NOVILHA", 0.8}, {"NOVILHO", 0.9}, {"TOURO", 1.2}, {"BÚFALO", 1.05},
        };
        static const char *const markets[] = {"MERCADO INTERNO", "UNIÃO EUROPEIA", "CHINA", "COTA HILTON"};
        std::vector<Variant> grades;
        for (const Variant &c : categories)
            for (const char *m : markets) {
                m_variantNames.push_back(QByteArray(c.suffix) + ' ' + m);
                grades.push_back({m_variantNames.back().constData(), c.weight});
            }
        const size_t base = m_products.size();
        for (size_t i = 0; i < base; ++i) {
            const Product b = m_products[i];
            const Variant *first = b.hanging ? grades.data() : std::begin(packings);
            const Variant *last = b.hanging ? grades.data() + grades.size() : std::end(packings);
            int k = 0;
            for (const Variant *v = first; v != last; ++v) {
                Product p = b;
                p.code = b.code * 100 + ++k;
                m_variantNames.push_back(QByteArray(b.description) + ' ' + v->suffix);
                p.description = m_variantNames.back().constData();
                p.weight = std::round(b.weight * v->weight * 10.0) / 10.0;
                m_products.push_back(p);
            }
        }
    }

    const Product &productByCode(int code) const
    {
        for (const Product &p : m_products)
            if (p.code == code)
                return p;
        throw DatabaseError(QStringLiteral("Unknown demo product %1").arg(code));
    }

    struct ItemInfo
    {
        int id;
        const Order *order;
    };

    sqlite3 *m_db;
    DemoData::Options m_opt;
    Rng m_rng;
    QDate m_today;
    double m_todayDays;
    DemoData::Summary m_summary;
    std::vector<Company> m_companies = companies();
    std::vector<Warehouse> m_warehouses = warehouses();
    std::vector<Chamber> m_chambers = chambers();
    std::vector<Product> m_products = products();
    std::deque<QByteArray> m_variantNames;   // descriptions of the catalogue's variants
    std::vector<Order> m_orders;
    std::vector<Registro> m_registros;
    std::map<std::pair<int, int>, int> m_plans;
    std::map<std::pair<int, int>, ItemInfo> m_items;
    std::unique_ptr<sql::Statement> m_planSt, m_itemSt;
    std::map<std::pair<int, bool>, std::vector<const Order *>> m_orderCandidates;
};

} // namespace

namespace DemoData {

Summary generate(sqlite3 *db, const Options &options)
{
    sql::exec(db, "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY; PRAGMA cache_size=-65536;");
    Generator gen(db, options);
    const Summary s = gen.run();
    sql::exec(db, "PRAGMA synchronous=FULL; PRAGMA journal_mode=DELETE;");
    return s;
}

Summary generateFile(const QString &path, const Options &options)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"}) {
        const QString f = path + QLatin1String(suffix);
        if (QFile::exists(f) && !QFile::remove(f))
            throw DatabaseError(QStringLiteral("Cannot replace %1").arg(f));
    }
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        throw DatabaseError(msg, rc);
    }
    try {
        const Summary s = generate(db, options);
        sqlite3_close(db);
        return s;
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
}

} // namespace DemoData
