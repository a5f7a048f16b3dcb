#pragma once

#include "host/DemoCatalogue.h"
#include "host/DemoData.h"
#include "host/DemoRng.h"

#include <QDate>

#include <deque>
#include <map>
#include <memory>
#include <vector>

struct sqlite3;
namespace sql { class Statement; }

namespace demo {

// Writes one demo database. Master data and slaughter in DemoData.cpp, the
// labels and what hangs on them in DemoLabels.cpp.
class Generator
{
public:
    Generator(sqlite3 *db, const DemoData::Options &o);
    ~Generator();

    DemoData::Summary run();

private:
    // The slaughter lots of one day of one company: its carcasses are
    // m_registros[first, first + count).
    struct Lot
    {
        int day = 0;
        size_t first = 0;
        size_t count = 0;
    };
    struct ItemInfo
    {
        int id = 0;
        const Order *order = nullptr;
    };

    void masterData();
    void chambersAndAddresses();
    void orders();
    void slaughter();
    void labels();
    void settings();

    std::pair<int, int> planItem(int company, int day, const Product &p);
    const Order *orderOf(int company, bool withDestination);
    const Product &productByCode(int code) const;
    // Oldest label the data holds, in days before today.
    int labelSpan() const;
    // A carcass of the company slaughtered a few days before `day`.
    const Registro &carcassFor(size_t companyIndex, int day);

    sqlite3 *m_db;
    DemoData::Options m_opt;
    Rng m_rng;
    QDate m_today;
    int m_todayDays;
    DemoData::Summary m_summary;
    std::vector<Company> m_companies = companies();
    std::vector<Warehouse> m_warehouses = warehouses();
    std::vector<Chamber> m_chambers = chambers();
    std::vector<Product> m_products = products();
    std::deque<QByteArray> m_variantNames;   // descriptions of the catalogue's variants
    std::vector<Order> m_orders;
    std::vector<Registro> m_registros;
    std::vector<std::vector<Lot>> m_lots;   // per company index, by day
    std::map<std::pair<int, int>, int> m_plans;
    std::map<std::pair<int, int>, ItemInfo> m_items;
    std::unique_ptr<sql::Statement> m_planSt, m_itemSt;
    std::map<std::pair<int, bool>, std::vector<const Order *>> m_orderCandidates;
};

// Day count since 1899-12-30.
inline int dayNumber(const QDate &d) { return int(QDate(1899, 12, 30).daysTo(d)); }
inline QDate dateOf(int days) { return QDate(1899, 12, 30).addDays(days); }

} // namespace demo
