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
    bool shipping;   // the dock area: stock waiting to leave, no chambers of its own kind
};

struct Chamber
{
    enum Layout { Structured, PartialStructure, FreeAddresses, Rails, NoAddresses };

    int id;
    int code;
    int number;                // 0: none
    const char *description;   // nullptr: none
    int warehouse;
    int notForSale;
    Layout layout;
    Storage kind;
    std::vector<int> addresses = {};   // ID_ENDERECO_ALMOXARIFADO of its addresses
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
    bool nominal = false;   // boxes filled to their standard weight
    int seq = 0;       // SEQUENCIAL_PRODUTO, filled when inserted
    int material = 0;
    QByteArray codeText = {};
};

// Slaughter destinations (NUVRA_PEC.DESTINO_ABATE).
enum Destination { NoDestination = 0, InternalMarket = 1, EuropeanUnion = 2, China = 3 };

struct Customer
{
    const char *name;
    Destination market;   // InternalMarket: a customer at home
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
