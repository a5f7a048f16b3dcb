#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

#include <deque>
#include <vector>

// The demo plant's fixed master data: companies, warehouses, chambers,
// product lines, products, customers. Plain values; DemoData writes them.
namespace demo {

// Where a product is kept, and what a chamber is built for.
enum class Storage {
    Hanging,   // chilled chamber with rails: hanging carcass pieces, no pallets
    Chilled,   // chilled boxes
    Frozen,    // frozen boxes
    Tunnel,    // freezing tunnel: frozen boxes right after production only
    Offal,     // offal boxes, chilled or frozen
    Dry,       // room-temperature by-products and salted hides
};

struct Company
{
    int code = 0;
    const char *name = nullptr;
    const char *fantasy = nullptr;
    const char *cnpj = nullptr;
    const char *city = nullptr;
    const char *uf = nullptr;
    QRgb logoColour = 0;   // 0: no logo
    std::vector<int> sif = {};
};

struct Warehouse
{
    int code = 0;
    int company = 0;
    const char *name = nullptr;
    int active = 0;
    bool shipping = false;   // the shipping dock
};

struct Chamber
{
    enum Layout { Structured, PartialStructure, FreeAddresses, Rails, NoAddresses };

    int id = 0;
    int code = 0;
    int number = 0;                      // 0: none
    const char *description = nullptr;   // nullptr: none
    int warehouse = 0;
    int notForSale = 0;
    Layout layout = NoAddresses;
    Storage kind = Storage::Chilled;
    std::vector<int> addresses = {};     // ID_ENDERECO_ALMOXARIFADO of its addresses
};

struct Line
{
    int seq = 0;
    const char *code = nullptr;
    const char *description = nullptr;
};

struct Product
{
    int code = 0;
    const char *description = nullptr;
    int line = 0;                  // 0: none
    int conservation = 0;          // 0: none
    const char *klass = nullptr;   // CCO, CSO, MIU, SUB
    int family = 0;                // 0: material without family
    int group = 0;
    int shelfDays = 0;
    double weight = 0;             // standard weight of a box or piece
    bool hanging = false;          // sold as hanging carcass pieces ('G')
    bool nominal = false;          // boxes filled to their standard weight
    int seq = 0;                   // SEQUENCIAL_PRODUTO, filled when inserted
    int material = 0;
    QByteArray codeText = {};
};

// Slaughter destinations (NUVRA_PEC.DESTINO_ABATE).
enum Destination { NoDestination = 0, InternalMarket = 1, EuropeanUnion = 2, China = 3 };

struct Customer
{
    const char *name = nullptr;
    Destination market = NoDestination;   // InternalMarket: a customer at home
};

struct Order
{
    int id = 0;
    int company = 0;
    QString description;
    QString reference;
    int destination = NoDestination;
};

// One slaughtered animal (NUVRA_PEC.REGISTRO_ABATE).
struct Registro
{
    int id = 0;
    int nomenclatureA = 0;
    int nomenclatureB = 0;   // 0: same as A
    int quality = 0;         // 0: never weighed
};

std::vector<Company> companies();
std::vector<Warehouse> warehouses();
std::vector<Chamber> chambers();
std::vector<Line> lines();
std::vector<Product> products();
const std::vector<Customer> &customers();
const std::vector<const char *> &suppliers();

// Where the plant keeps a product: by how it hangs, its class and how it is
// conserved.
Storage storageOf(const Product &p);

// A simple emblem in the company's colour, as a BMP file.
QByteArray logoBmp(QRgb colour);

// The catalogue of a large plant: every hand-made product also comes in
// packings (boxes) or grades (hanging pieces). Descriptions of the new
// products live in `names`.
void widenCatalogue(std::vector<Product> &products, std::deque<QByteArray> &names);

} // namespace demo
