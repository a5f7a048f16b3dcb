// The demo plant's labels: boxes and hanging pieces with their place, age,
// state, orders, carcasses, plans and separation lots.

#include "host/DemoGenerator.h"
#include "host/SqliteUtil.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace demo {

namespace {

// Stock is young: most labels well within their shelf life, a few past it,
// by at most a quarter of it.
constexpr double kPastShare = 0.04;
constexpr double kPastReach = 0.25;
// The fixed case of a label about three years old.
constexpr int kVeryOldAge = 1100;

int pastReach(int shelfDays) { return std::max(2, int(shelfDays * kPastReach)); }

// The forced cases of the first labels, so that even a dozen labels show
// every case the report distinguishes.
enum Forced {
    None, HangingInChamber, TendalBoxAddressedWithOrder, BoxNoChamber, MiudoBlocked, SubNullWeight,
    Shipped, Cancelled, HangingReleasedOut, HangingNotReleasedIn, Future, VeryOld, OrderZero
};

constexpr int kStorages = int(Storage::Dry) + 1;

// Where one company keeps its stock.
struct Places
{
    std::array<std::vector<const Chamber *>, kStorages> chambers;   // of active warehouses, by kind
    const Warehouse *main = nullptr;
    const Warehouse *shipping = nullptr;
    const Warehouse *inactive = nullptr;
};

} // namespace

int Generator::labelSpan() const
{
    int span = kVeryOldAge;
    for (const Product &p : m_products)
        span = std::max(span, p.shelfDays + pastReach(p.shelfDays) + 1);
    return span;
}

// Quarters are cut and boxes packed from carcasses slaughtered a day or a
// few days before.
const Registro &Generator::carcassFor(size_t companyIndex, int day)
{
    const int slaughtered = day - int(m_rng.range(1, 3));
    const std::vector<Lot> &lots = m_lots[companyIndex];
    auto it = std::upper_bound(lots.begin(), lots.end(), slaughtered,
                               [](int d, const Lot &l) { return d < l.day; });
    const Lot &lot = it == lots.begin() ? lots.front() : *(it - 1);
    return m_registros[lot.first + size_t(m_rng.range(0, qint64(lot.count) - 1))];
}

void Generator::labels()
{
    sql::Statement st(m_db,
        "INSERT INTO NUVRA__V_POSICAO_ETIQUETA VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,"
        "?17,?18,?19,?20,?21,?22,?23,?24,?25,?26,?27,?28,?29,?30,?31,?32)");
    sql::Statement quarter(m_db, "INSERT INTO NUVRA_PCP__QUARTEIO VALUES (?1,?2,?3,?4,?5)");
    sql::Statement lotSt(m_db, "INSERT INTO NUVRA_PCP__LOTE_SEPARACAO VALUES (?1,?2,?3,?4,?5)");
    sql::Statement preSt(m_db, "INSERT INTO NUVRA_PCP__PRE_ETIQUETA VALUES (?1,?2,?3,?4,?5)");
    sql::Statement autoSt(m_db, "INSERT INTO NUVRA_PCP__PRODUCAO_AUTOMATICA VALUES (?1,?2,?3,?4)");

    // Hanging pieces, and boxes by class (CCO, CSO, MIU, SUB).
    std::vector<const Product *> hanging, boxes[4], longLived;
    const char *classes[4] = {"CCO", "CSO", "MIU", "SUB"};
    for (const Product &p : m_products) {
        if (p.hanging) {
            hanging.push_back(&p);
            continue;
        }
        for (int k = 0; k < 4; ++k)
            if (qstrcmp(p.klass, classes[k]) == 0)
                boxes[k].push_back(&p);
        if (qstrcmp(p.klass, "CSO") == 0 && p.shelfDays >= 365)
            longLived.push_back(&p);
    }
    std::map<int, const Warehouse *> warehouseByCode;
    std::vector<Places> places(m_companies.size());
    for (size_t c = 0; c < m_companies.size(); ++c) {
        Places &pl = places[c];
        for (const Warehouse &w : m_warehouses) {
            if (w.company != m_companies[c].code)
                continue;
            warehouseByCode[w.code] = &w;
            if (!w.active)
                pl.inactive = &w;
            else if (w.shipping)
                pl.shipping = &w;
            else if (!pl.main)
                pl.main = &w;
        }
        for (const Chamber &ch : m_chambers) {
            const Warehouse *w = warehouseByCode.count(ch.warehouse) ? warehouseByCode[ch.warehouse] : nullptr;
            if (w && w->active)
                pl.chambers[size_t(ch.kind)].push_back(&ch);
        }
    }
    std::vector<int> boxCounter(m_products.size() + 1, 0);
    std::map<std::pair<int, int>, int> separationLots;   // (company, day) -> lot
    std::map<int, int> lotSequence;                        // company -> last sequence
    int quarterId = 0, preLabel = 0;
    // A hanging piece is itself a quarter of its carcass: its quarter row
    // (label, carcass, band) is written after the boxes' quarters, so that
    // those keep their numbers.
    struct HangingQuarter
    {
        qint64 label;
        int registro;
        int band;
        QVariant weight;
    };
    std::vector<HangingQuarter> hangingQuarters;
    const char *especies[] = {"PRD", "TRF", "DEV", "REC", "INV", "REP"};

    for (qint64 n = 1; n <= m_opt.labels; ++n) {
        const Forced forced = n <= 12 ? Forced(n) : None;
        // Kind and product.
        const bool g = forced == HangingInChamber || forced == HangingReleasedOut || forced == HangingNotReleasedIn
                       || (forced == None && m_rng.chance(0.18));
        const Product *p;
        if (g) {
            p = m_rng.pick(hanging);
        } else if (forced == VeryOld) {
            p = m_rng.pick(longLived);
        } else {
            int k = m_rng.weighted({12, 55, 20, 13});
            if (forced == TendalBoxAddressedWithOrder || forced == OrderZero) k = 0;
            else if (forced == BoxNoChamber || forced == Shipped || forced == Cancelled || forced == Future) k = 1;
            else if (forced == MiudoBlocked) k = 2;
            else if (forced == SubNullWeight) k = 3;
            p = m_rng.pick(boxes[k]);
        }
        size_t companyIndex = size_t(m_rng.weighted({55, 30, 15}));
        if (forced == HangingInChamber || forced == TendalBoxAddressedWithOrder)
            companyIndex = 0;
        const Company &company = m_companies[companyIndex];
        const Places &pl = places[companyIndex];

        // Age, from the product's shelf life.
        qint64 age;
        if (m_rng.chance(kPastShare))
            age = p->shelfDays + 1 + m_rng.range(0, pastReach(p->shelfDays) - 1);
        else {
            const double u = m_rng.uniform();
            age = qint64(u * u * p->shelfDays);
        }
        if (forced == Future || (forced == None && m_rng.chance(0.003))) age = -1;
        if (forced == VeryOld) age = kVeryOldAge;
        if (forced == Shipped || forced == Cancelled) age = 40;
        const int day = m_todayDays - int(age);

        // Place: a chamber built for the product; frozen boxes spend their
        // first day or so in a freezing tunnel.
        Storage kind = storageOf(*p);
        if (kind == Storage::Frozen && forced == None && age >= 0 && age <= 1
            && !pl.chambers[size_t(Storage::Tunnel)].empty() && m_rng.chance(age == 0 ? 0.7 : 0.3))
            kind = Storage::Tunnel;
        const std::vector<const Chamber *> &chs = pl.chambers[size_t(kind)];
        bool inChamber = !chs.empty() && (kind == Storage::Tunnel || m_rng.chance(0.72));
        if (forced == HangingInChamber || forced == TendalBoxAddressedWithOrder)
            inChamber = true;
        else if (forced == BoxNoChamber)
            inChamber = false;
        const Chamber *chamber = nullptr;
        if (inChamber && forced == TendalBoxAddressedWithOrder) {
            for (const Chamber *c : chs)
                if (!chamber && !c->addresses.empty())
                    chamber = c;
        } else if (inChamber) {
            chamber = m_rng.pick(chs);
        }
        const Warehouse *wh = pl.main;
        if (chamber) {
            wh = warehouseByCode[chamber->warehouse];
        } else {
            // Outside the chambers: in the warehouse that keeps the product,
            // at the shipping dock, or forgotten in a closed warehouse.
            if (!chs.empty())
                wh = warehouseByCode[chs.front()->warehouse];
            const double r = m_rng.uniform();
            if (r < 0.02 && pl.inactive)
                wh = pl.inactive;
            else if (r < 0.25 && pl.shipping)
                wh = pl.shipping;
        }
        int address = 0, palletId = 0;
        if (chamber && !chamber->addresses.empty()
            && (forced == TendalBoxAddressedWithOrder || m_rng.chance(0.85))) {
            address = m_rng.pick(chamber->addresses);
            // Boxes stand on pallets; hanging pieces hang on rails.
            if (!g && m_rng.chance(0.8))
                palletId = 900000 + address * 10 + int(m_rng.range(0, 4));
        }

        // Dates. The production date is a day; the label carries the moment
        // it was printed (sometimes the next day). One hanging piece has a
        // time of day on its production date too, as pieces weighed at
        // slaughter do.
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
                                         double(m_todayDays) - 1.0 / 1440.0));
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
        const char *especie = especies[m_rng.weighted({80, 8, 4, 4, 2, 2})];
        QVariant weight;
        if (!(forced == SubNullWeight || (forced == None && m_rng.chance(0.005)))) {
            // Boxes of a standard weight are filled to it; the rest vary.
            const double f = p->nominal ? 0.99 + 0.02 * m_rng.uniform() : 0.85 + 0.3 * m_rng.uniform();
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
        int nomenclature = 0, quality = 0, hangingBand = 0, hangingRegistro = 0;
        if (g) {
            const Registro &rg = carcassFor(companyIndex, day);
            const bool band2 = m_rng.chance(0.5);
            nomenclature = band2 && rg.nomenclatureB ? rg.nomenclatureB : rg.nomenclatureA;
            quality = rg.quality;
            hangingBand = band2 ? 2 : 1;
            hangingRegistro = rg.id;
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
        st.bind(25, ++boxCounter[size_t(p->seq)]);
        st.bind(26, p->material);
        plan ? st.bind(27, plan) : st.bindNull(27);
        item ? st.bind(28, item) : st.bindNull(28);
        nomenclature ? st.bind(29, nomenclature) : st.bindNull(29);
        quality ? st.bind(30, quality) : st.bindNull(30);
        address ? st.bind(31, address) : st.bindNull(31);
        palletId ? st.bind(32, palletId) : st.bindNull(32);
        st.run();
        ++m_summary.labels;

        if (g)
            hangingQuarters.push_back({n, hangingRegistro, hangingBand, weight});

        // Tendal boxes: the quarters they were cut from, one band or both.
        if (!g && qstrcmp(p->klass, "CCO") == 0 && (forced == TendalBoxAddressedWithOrder || m_rng.chance(0.65))) {
            const Registro &rg = carcassFor(companyIndex, day);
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
        if (item && m_items.count({plan, p->seq}) && m_items.at({plan, p->seq}).order && m_rng.chance(0.35)) {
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

    for (const HangingQuarter &h : hangingQuarters) {
        quarter.bind(1, ++quarterId);
        quarter.bind(2, h.label);
        quarter.bind(3, h.registro);
        quarter.bind(4, h.band);
        quarter.bindOpt(5, h.weight);
        quarter.run();
        ++m_summary.quarters;
    }
}

} // namespace demo
