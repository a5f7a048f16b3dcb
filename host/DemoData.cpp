// The demo plant: master data, slaughter, the generator's frame and the
// public entry points. The labels are drawn in DemoLabels.cpp.

#include "host/DemoData.h"

#include "host/DemoGenerator.h"
#include "host/HostDatabase.h"
#include "host/SqliteUtil.h"

#include <QCryptographicHash>
#include <QFile>

#include <sqlite3.h>

namespace demo {

// An invalid date in the options falls back to the current date. m_todayDays is computed from
// m_today, so it must be declared after it in the class. The random generator takes its seed here.
// A run repeats only with the same seed, date and options, and adding or removing one draw shifts
// the values of the draws that follow it.
Generator::Generator(sqlite3 *db, const DemoData::Options &o)
    : m_db(db), m_opt(o), m_rng(o.seed),
      m_today(o.today.isValid() ? o.today : QDate::currentDate()), m_todayDays(dayNumber(m_today))
{
    // From this many labels on, the plant sells a catalogue of hundreds of
    // products, as a real one does. Without it, a few dozen products would
    // each hold several percent of a large database, far from what one
    // product's stock is in production.
    constexpr qint64 kCatalogueLabels = 100000;
    // The limit is inclusive: 99999 labels keep the small catalogue, 100000 widen it. This has to
    // happen before run(), because masterData numbers and inserts whatever m_products holds.
    // m_variantNames must live as long as m_products, since a product's description is a bare
    // pointer into it.
    if (m_opt.labels >= kCatalogueLabels)
        widenCatalogue(m_products, m_variantNames);
}

// Defined here, where sql::Statement is a complete type, as deleting the lazily made m_planSt and
// m_itemSt requires.
Generator::~Generator() = default;

// Builds the schema, fills the tables in one transaction and creates the label indexes last, so
// they are not updated row by row during the load. The order of the steps matters: masterData
// leaves product numbers, chamber addresses and contracts in memory, and slaughter leaves lots and
// carcasses there, for later steps to draw on.
DemoData::Summary Generator::run()
{
    // Runs before BEGIN, so the tables stay in place even when the data below is rolled back.
    HostDatabase::createSchema(m_db);
    sql::exec(m_db, "BEGIN");
    try {
        masterData();
        slaughter();
        labels();
        settings();
        sql::exec(m_db, "COMMIT");
    } catch (...) {
        // Uses the plain SQLite call and ignores its result: SQLite may already have rolled back
        // by itself after a serious error, and a second failure here must not replace the
        // exception being rethrown.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // No ANALYZE: with statistics the planner drives the report statements
    // from the small master tables into the label table (skip-scans,
    // automatic indexes), several times slower than one pass over the labels.
    HostDatabase::createLabelIndexes(m_db);
    return m_summary;
}

// Writes the fixed tables and completes the in-memory copies on the way: products get their
// numbers, chambers their address ids, and m_orders its contracts. Products must be numbered
// before the mixes, which store those numbers.
void Generator::masterData()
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
            // Both branches bind the parameter, because SQLite keeps bindings when a statement is
            // reset; without the null, a company without a logo could inherit the previous one's
            // picture.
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
            // The loop variable is a reference, so comparing addresses finds the last company by
            // position, whatever its code. With three companies the first user gets three rows and
            // each later user two; with a single company later users get none.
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
    // Products refer to these rows by number. A group number counts only within its family: group
    // 1 is TRASEIRO in family 1, VÍSCERAS in family 2 and GORDURAS in family 3, so the pair must
    // be used together.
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
        // Iterates by non-const reference because the numbers are written back into m_products.
        // They run from 1 without gaps in list order, and the material number follows from them:
        // the third product gets 3 and 50003. Reordering the list therefore renumbers the
        // products.
        for (Product &p : m_products) {
            p.seq = ++seq;
            p.material = 50000 + p.seq;
            p.codeText = QByteArray::number(p.code);
            mat.bind(1, p.material);
            mat.bind(2, p.description);
            // A group means nothing without its family, so both columns become null together, even
            // if a group number is set.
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
        // Mix 4 gets its own row but no item rows, which gives the database an example of an empty
        // mix.
        for (const auto &m : mixes) {
            mix.bind(1, m.id);
            mix.bind(2, m.name);
            mix.run();
            for (int code : m.codes) {
                item.bind(1, m.id);
                // Mixes list product codes but store the sequential number, which is still 0 until
                // the product loop above has run. A code missing from the catalogue throws and
                // rolls back the whole load.
                item.bind(2, productByCode(code).seq);
                item.run();
            }
        }
    }
    orders();
}

// Inserts each chamber with the layout of its address text, then its addresses, and collects their
// ids in the chamber's own list. A chamber with NoAddresses keeps an empty list, so code that
// picks from it must allow for that.
void Generator::chambersAndAddresses()
{
    sql::Statement st(m_db, "INSERT INTO NUVRA_MAT__CAMARA VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16)");
    sql::Statement addr(m_db, "INSERT INTO NUVRA_MAT__ENDERECO_ALMOXARIFADO VALUES (?1,?2,?3,?4,?5,?6)");
    // Address ids run on across all chambers instead of restarting in each. The search number
    // advances in step with them, so address 1 gets 1001 and address 73 gets 1073.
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
        // Parameters 7 to 16 are five pairs of start position, counted from 1, and length. In
        // "05.01.02.3.02" the level is the one character at position 10 and the slot the two at
        // 12. A partial structure declares just street, column and level; the remaining pairs stay
        // null.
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
        // A full structure yields 3 x 4 x 3 x 2 = 72 addresses, a partial one 36, because it has
        // no slot part.
        if (c.layout == Chamber::Structured || c.layout == Chamber::PartialStructure) {
            for (int rua = 1; rua <= 3; ++rua)
                for (int col = 1; col <= 4; ++col)
                    for (int niv = 1; niv <= 3; ++niv)
                        for (int apto = 1; apto <= 2; ++apto) {
                            // The widths must match the positions stored above: two digits for
                            // chamber, street and column, one for the level. The remainder keeps
                            // the chamber part at two digits, so number 105 is written as 05.
                            QString t = QStringLiteral("%1.%2.%3.%4")
                                            .arg(c.number % 100, 2, 10, QLatin1Char('0'))
                                            .arg(rua, 2, 10, QLatin1Char('0'))
                                            .arg(col, 2, 10, QLatin1Char('0'))
                                            .arg(niv);
                            // Without the slot, both passes of the inner loop would build the same
                            // text, so a partial structure skips the second.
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
        } else if (c.layout == Chamber::Rails) {
            for (int t = 1; t <= 8; ++t)
                texts << QStringLiteral("TRILHO %1").arg(t, 2, 10, QLatin1Char('0'));
        }
        for (const QString &t : texts) {
            const int id = ++nextAddress;
            addr.bind(1, id);
            addr.bind(2, c.id);
            addr.bind(3, c.warehouse);
            addr.bind(4, ++busca);
            addr.bind(5, t);
            // About one address in twenty is stored with 0 here, yet its id still joins the
            // chamber's list below like the others.
            addr.bind(6, m_rng.chance(0.05) ? 0 : 1);
            addr.run();
            c.addresses.push_back(id);
        }
    }
}

void Generator::orders()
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
    // This row goes into the table only. It is not added to m_orders, so orderOf never hands it
    // out.
    st.run();
    const std::vector<Customer> &clients = customers();
    for (int id = 1; id <= 24; ++id) {
        Order o;
        o.id = id;
        // The weights yield an index from 0 to 2, so the list needs at least three companies; the
        // first gets about 55 percent of the contracts.
        o.company = m_companies[size_t(m_rng.weighted({55, 30, 15}))].code;
        const Customer &customer = clients[size_t(m_rng.next() % clients.size())];
        // A contract is numbered within the year it was signed.
        const int issued = m_todayDays - int(m_rng.range(1, 400));
        const int year = dateOf(issued).year();
        // Gives texts such as "CONTRATO 2024/0042 - " followed by the customer. The number is
        // drawn at random and can repeat, so only the id identifies a contract.
        o.description = QStringLiteral("CONTRATO %1/%2 - %3").arg(year).arg(m_rng.range(1, 999), 4, 10, QLatin1Char('0'))
                            .arg(QString::fromUtf8(customer.name));
        if (m_rng.chance(0.3))
            o.description += QStringLiteral(" - ENTREGA PARCELADA EM %1 VEZES").arg(m_rng.range(2, 6));
        if (!m_rng.chance(0.15))
            o.reference = QStringLiteral("PC-%1/%2").arg(m_rng.range(1000, 99999)).arg(year % 100, 2, 10, QLatin1Char('0'));
        // Export customers buy for their market; at home some contracts name none.
        if (customer.market != InternalMarket)
            o.destination = customer.market;
        else
            o.destination = m_rng.chance(0.8) ? InternalMarket : NoDestination;
        st.bind(1, o.id);
        st.bind(2, o.company);
        st.bind(3, o.description);
        st.bind(4, o.reference);
        st.bind(5, customer.name);
        st.bind(6, double(issued));
        o.destination ? st.bind(7, o.destination) : st.bindNull(7);
        st.run();
        // The list must be complete before orderOf is first called, since that method caches
        // pointers to these entries and does not look for later ones.
        m_orders.push_back(o);
    }
}

// Writes cattle purchases, lots, weighings and carcasses, and mirrors lots and carcasses in m_lots
// and m_registros so that they can be used without querying the database.
void Generator::slaughter()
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
    const std::vector<const char *> &farms = suppliers();

    // Every company slaughters every few days over the whole period its
    // labels cover, so that each piece has a carcass from a few days before.
    const int first = m_todayDays - labelSpan() - 6;
    // These ids run on across all companies. The weighing number advances only for weighed
    // carcasses, so it falls behind the carcass number.
    int lotId = 0, purchaseId = 0, registro = 0, weighing = 0;
    // One list per company, in the same order as m_companies, so the same index serves both.
    m_lots.assign(m_companies.size(), {});
    for (size_t c = 0; c < m_companies.size(); ++c) {
        const int company = m_companies[c].code;
        int lotNumber = 0, lotsLeftOnOrder = 0;
        // With a span of 60 days the first lot falls 66 to 63 days back, before the earliest
        // label. Later lots follow at gaps of two to four days, so from then on a lot at most
        // three days old exists for any day.
        for (int day = first + int(m_rng.range(0, 3)); day <= m_todayDays; day += int(m_rng.range(2, 4))) {
            // The counter starts at 0 for each company, so its first lot opens a purchase and
            // companies never share one. A draw of 3 covers this lot and the next two.
            if (lotsLeftOnOrder == 0) {
                // A cattle purchase supplies the next few lots.
                ocg.bind(1, ++purchaseId);
                ocg.bind(2, company);
                ocg.bind(3, farms[size_t(m_rng.next() % farms.size())]);
                ocg.bind(4, double(day - int(m_rng.range(3, 20))));
                ocg.run();
                lotsLeftOnOrder = int(m_rng.range(3, 6));
            }
            --lotsLeftOnOrder;
            const int animals = int(m_rng.range(6, 18));
            lot.bind(1, ++lotId);
            lot.bind(2, purchaseId);
            lot.bind(3, ++lotNumber);
            lot.bind(4, double(day));
            lot.bind(5, int(m_rng.range(1, 3)));
            lot.bind(6, animals);
            lot.run();
            // Must come before the animals are added: the current size of m_registros is the index
            // of the lot's first carcass. If the first lot has 10 animals, it is stored as start
            // 0, count 10, and the next one starts at 10.
            m_lots[c].push_back({day, m_registros.size(), size_t(animals)});
            for (int a = 1; a <= animals; ++a) {
                Registro r;
                r.id = ++registro;
                // A few carcasses were never weighed.
                if (!m_rng.chance(0.08)) {
                    // The draw gives 0 to 5 and the added 1 turns it into a classification code
                    // from the table above. A new classification needs a new weight here to be
                    // used.
                    r.quality = int(m_rng.weighted({30, 20, 15, 15, 10, 10})) + 1;
                    // The two halves of one animal weigh nearly the same.
                    const qint64 bandA = m_rng.range(11000, 16000);
                    // Weights are drawn as whole hundredths, so 12345 is stored as 123.45 and the
                    // second half differs by at most 3.00.
                    const qint64 bandB = bandA + m_rng.range(-300, 300);
                    pes.bind(1, ++weighing);
                    pes.bind(2, r.quality);
                    pes.bind(3, double(bandA) / 100.0);
                    pes.bind(4, double(bandB) / 100.0);
                    pes.bind(5, double(day));
                    pes.run();
                }
                const int lineA = int(m_rng.range(1, 3));
                r.nomenclatureA = int(m_rng.weighted({30, 20, 20, 10, 15, 5})) + 1;
                // Band 2 often has its own line and nomenclature; else band 1's apply.
                const bool ownB = m_rng.chance(0.4);
                r.nomenclatureB = ownB ? int(m_rng.weighted({30, 20, 20, 10, 15, 5})) + 1 : 0;
                reg.bind(1, r.id);
                reg.bind(2, lotId);
                reg.bind(3, a);
                // A quality other than 0 means that the weighing row was inserted just above, so
                // the counter still holds this animal's id. Otherwise it would point to an earlier
                // animal, hence the null.
                r.quality ? reg.bind(4, weighing) : reg.bindNull(4);
                reg.bind(5, lineA);
                ownB ? reg.bind(6, int(m_rng.range(1, 3))) : reg.bindNull(6);
                reg.bind(7, r.nomenclatureA);
                r.nomenclatureB ? reg.bind(8, r.nomenclatureB) : reg.bindNull(8);
                reg.bind(9, double(day));
                reg.run();
                m_registros.push_back(r);
            }
        }
    }
}

// Plan of a company's production day and its item for a product, created
// on first use.
std::pair<int, int> Generator::planItem(int company, int day, const Product &p)
{
    // Returns the plan id and the item id, inserting whichever is missing. Both maps mirror the
    // tables, and new ids are the map size plus one, which stays unique only as long as entries
    // are never removed.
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
        // Remembered only after the insert succeeded, so the map never names a plan that the table
        // lacks.
        plan = m_plans.emplace(std::make_pair(company, day), id).first;
    }
    // The key relies on the product number set by masterData; before that, all products would
    // share number 0 and fall into one item.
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
        // The contract stays null in about 40 percent of the items, and also when the company has
        // no contract with a destination, as orderOf then returns null. The choice is kept with
        // the item, so it is made once.
        if (m_rng.chance(0.6))
            order = orderOf(company, true);
        order ? m_itemSt->bind(5, order->id) : m_itemSt->bindNull(5);
        // Date and product number form the text: product 12 on 7 March 2025 gives "250307012".
        // Numbers above 999 simply make it longer.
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

// Picks a random contract of the company, optionally only among those with a destination. The list
// is built on the first call for each combination; the result can be null.
const Order *Generator::orderOf(int company, bool withDestination)
{
    auto &candidates = m_orderCandidates[{company, withDestination}];
    if (candidates.empty()) {
        for (const Order &o : m_orders)
            if (o.company == company && (!withDestination || o.destination))
                candidates.push_back(&o);
        // The null entry stands for "no contract". It keeps the list from being empty, which
        // avoids a division by zero below and a new scan on every call.
        if (candidates.empty())
            candidates.push_back(nullptr);
    }
    return candidates[size_t(m_rng.next() % candidates.size())];
}

void Generator::settings()
{
    // Stores the date actually used, also when the options named none, so that the data set can be
    // generated again with the same seed.
    HostDatabase::setSetting(m_db, QStringLiteral("DATA_GERACAO"), m_today.toString(QStringLiteral("dd/MM/yyyy")));
    HostDatabase::setSetting(m_db, QStringLiteral("SEMENTE"), QString::number(m_opt.seed));
    HostDatabase::setSetting(m_db, QStringLiteral("ETIQUETAS"), QString::number(m_opt.labels));
    // With an empty password no role password is written. The salt is the first 16 of the 32 hash
    // bytes and depends on the seed alone, so equal seeds repeat it.
    if (!m_opt.rolePassword.isEmpty()) {
        const QByteArray salt = QCryptographicHash::hash(
            "est03-demo-role:" + QByteArray::number(m_opt.seed), QCryptographicHash::Sha256).left(16);
        HostDatabase::setRolePassword(m_db, QStringLiteral("NUVRA_USER"), m_opt.rolePassword, salt);
    }
}

// Scans the list and returns the first match. The reference points into m_products and holds only
// while that list is not resized.
const Product &Generator::productByCode(int code) const
{
    for (const Product &p : m_products)
        if (p.code == code)
            return p;
    throw DatabaseError(QStringLiteral("Unknown demo product %1").arg(code));
}

} // namespace demo

namespace DemoData {

Summary generate(sqlite3 *db, const Options &options)
{
    // Trades durability for speed during the bulk load. These settings must be made outside a
    // transaction, so they come before run() opens its own. The negative cache size counts in KiB,
    // which makes it 64 MiB.
    sql::exec(db, "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY; PRAGMA cache_size=-65536;");
    demo::Generator gen(db, options);
    const Summary s = gen.run();
    // Sets fixed values rather than those the connection had before the call.
    sql::exec(db, "PRAGMA synchronous=FULL; PRAGMA journal_mode=DELETE;");
    return s;
}

Summary generateFile(const QString &path, const Options &options)
{
    // Companion files have to go as well: SQLite would take a leftover journal or write-ahead log
    // as belonging to the new database. A file that cannot be removed stops the run before
    // anything is opened.
    for (const char *suffix : {"", "-journal", "-wal", "-shm"}) {
        const QString f = path + QLatin1String(suffix);
        if (QFile::exists(f) && !QFile::remove(f))
            throw DatabaseError(QStringLiteral("Cannot replace %1").arg(f));
    }
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still returns a handle, which holds the message and must be
        // closed, so the text is copied first. The handle is null when SQLite could not allocate
        // it; then only the result code can be translated.
        const QString msg = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        throw DatabaseError(msg, rc);
    }
    // The handle is closed on both paths. By then generate has returned or thrown, so the
    // generator and the statements it kept are already destroyed; SQLite refuses to close a
    // connection with open statements.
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
