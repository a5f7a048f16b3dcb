/*
 * Holds the fixed master data of the demo database as literal tables, plus a drawn company logo
 * and a way to multiply the products. Rows refer to each other by plain numbers: a warehouse names
 * its company, a chamber its warehouse and a product its line, so an id changed in one table must
 * be changed in the others. storageOf maps a product to the kind of chamber that can hold it. Some
 * rows are deliberately incomplete, with null descriptions or zero references, so that readers of
 * the data meet those cases too.
 */
#include "host/DemoCatalogue.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstring>

namespace demo {

// The second company's colour is a plain 0, which cannot be mistaken for a qRgb value, not even
// black, because qRgb sets the alpha byte to 255.
std::vector<Company> companies()
{
    return {
        {1, "FRIGORÍFICO BOI NOBRE LTDA", "BOI NOBRE", "12.345.678/0001-90", "Barretos", "SP", qRgb(170, 20, 30), {226, 1811}},
        {2, "Frigorífico Vale do Araguaia S.A.", "VALE DO ARAGUAIA", "23.456.789/0001-01", "Barra do Garças", "MT", 0, {3250}},
        {105, "CARNES PAMPA GAÚCHO LTDA", "PAMPA GAÚCHO", "34.567.890/0001-12", "Bagé", "RS", qRgb(20, 110, 50), {4267}},
    };
}

// The second number is the company code from companies(). Warehouse 3, the deactivated one, has no
// chamber pointing to it.
std::vector<Warehouse> warehouses()
{
    return {
        {1, 1, "CÂMARAS FRIAS - PRODUTO ACABADO", 1, false},
        {2, 1, "EXPEDIÇÃO", 1, true},
        {3, 1, "ALMOXARIFADO DESATIVADO", 0, false},
        {4, 1, "DEPÓSITO DE SUBPRODUTOS", 1, false},
        {12, 2, "CÂMARAS DE ESTOCAGEM - VALE", 1, false},
        {13, 2, "TÚNEL DE CONGELAMENTO", 1, false},
        {21, 105, "ESTOQUE PAMPA", 1, false},
    };
}

// The number after the description is the warehouse id. Through its warehouses each company has at
// least one chamber of each of the six storage kinds used here, so whatever storageOf returns can
// be placed in any company; removing a row can break that.
std::vector<Chamber> chambers()
{
    using C = Chamber;
    return {
        {101, 1, 1, "CÂMARA 01 - RESFRIADOS", 1, 0, C::Structured, Storage::Chilled},
        {102, 2, 2, "CÂMARA 02 - CONGELADOS", 1, 0, C::Structured, Storage::Frozen},
        {103, 3, 3, "CÂMARA 03 - MIÚDOS", 1, 0, C::FreeAddresses, Storage::Offal},
        // Stock in a tunnel is still freezing: not for sale.
        {104, 4, 0, "TÚNEL DE CONGELAMENTO 01", 1, 1, C::NoAddresses, Storage::Tunnel},
        // The shipping antechamber, never given a description.
        {105, 5, 5, nullptr, 2, 0, C::PartialStructure, Storage::Chilled},
        {109, 6, 6, "CÂMARA 06 - TENDAL DE CARCAÇAS", 1, 0, C::Rails, Storage::Hanging},
        {110, 7, 7, "ÁREA SECA - SUBPRODUTOS E COUROS", 4, 0, C::FreeAddresses, Storage::Dry},
        {106, 12, 1, "CÂMARA 01 - VALE", 12, 0, C::Structured, Storage::Chilled},
        {107, 13, 2, "CÂMARA 02 - VALE CONGELADOS", 12, 0, C::FreeAddresses, Storage::Frozen},
        {111, 14, 3, "CÂMARA 03 - VALE TENDAL", 12, 0, C::Rails, Storage::Hanging},
        {112, 15, 4, "CÂMARA 04 - VALE MIÚDOS", 12, 0, C::NoAddresses, Storage::Offal},
        {113, 16, 1, "TÚNEL 01 - VALE", 13, 1, C::NoAddresses, Storage::Tunnel},
        {114, 17, 5, "ÁREA SECA - VALE", 12, 0, C::NoAddresses, Storage::Dry},
        {108, 21, 1, "CÂMARA PAMPA", 21, 0, C::Structured, Storage::Chilled},
        {115, 22, 2, "CÂMARA PAMPA CONGELADOS", 21, 0, C::FreeAddresses, Storage::Frozen},
        {116, 23, 3, "CÂMARA PAMPA TENDAL", 21, 0, C::NoAddresses, Storage::Hanging},
        {117, 24, 4, "CÂMARA PAMPA MIÚDOS", 21, 0, C::NoAddresses, Storage::Offal},
        {118, 25, 5, "TÚNEL PAMPA", 21, 1, C::NoAddresses, Storage::Tunnel},
        {119, 26, 6, "GALPÃO SECO PAMPA", 21, 0, C::NoAddresses, Storage::Dry},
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

// After the description come the line and the conservation type, where 0 stands for none: 4006 has
// no line and 2019 no conservation type. The last value marks hanging pieces, which storageOf and
// widenCatalogue treat differently from the rest. Codes must stay unique, as widenCatalogue
// derives new codes from them.
std::vector<Product> products()
{
    return {
        {1001, "TRASEIRO SERROTE C/ OSSO", 1, 1, "CCO", 1, 1, 15, 75, true},
        {1002, "TRASEIRO ESPECIAL (PISTOLA)", 1, 1, "CCO", 1, 1, 15, 70, true},
        {1003, "DIANTEIRO C/ 5 COSTELAS", 2, 1, "CCO", 1, 2, 15, 55, true},
        {1004, "PONTA DE AGULHA", 2, 1, "CCO", 1, 2, 15, 25, true},
        {1005, "MEIA CARCAÇA BOVINA", 1, 1, "CCO", 1, 1, 12, 120, true},
        {1006, "TRASEIRO SERROTE CONGELADO", 6, 2, "CCO", 1, 1, 365, 72, false},
        {1007, "COSTELA JANELA C/ OSSO", 2, 1, "CCO", 1, 2, 30, 25, false},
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

// Built once on the first call and shared, so the returned reference stays valid until the program
// ends.
const std::vector<Customer> &customers()
{
    static const std::vector<Customer> list = {
        {"SUPERMERCADOS BOA COMPRA LTDA", InternalMarket},
        {"ATACADÃO CENTRO-OESTE S.A.", InternalMarket},
        {"CHURRASCARIA GAÚCHA DO SUL", InternalMarket},
        {"DISTRIBUIDORA DE CARNES PAULISTA LTDA", InternalMarket},
        {"FRIGOMAR EXPORT TRADING", EuropeanUnion},
        {"REDE ECONOMIZE DE SUPERMERCADOS", InternalMarket},
        {"CASA DE CARNES SÃO JORGE", InternalMarket},
        {"HAMBURGUERIA ARTESANAL DO CERRADO", InternalMarket},
        {"SHANGHAI MEAT IMPORT CO.", China},
        {"EUROMEAT HANDELS GMBH", EuropeanUnion},
    };
    return list;
}

const std::vector<const char *> &suppliers()
{
    static const std::vector<const char *> list = {
        "FAZENDA SANTA FÉ", "AGROPECUÁRIA RIO VERDE", "FAZENDA BOA VISTA", "PECUÁRIA TRÊS IRMÃOS",
        "FAZENDA ÁGUA LIMPA", "CONFINAMENTO ESTRELA DO SUL",
    };
    return list;
}

// The order of the tests is the rule: hanging wins over class, and class over conservation. Kidney
// 3006 has conservation 1 but goes to Offal by its class, and 1006 is frozen and not hanging, so
// it reaches the last line and gives Frozen. Conservation 0, as in 2019, falls to Chilled. Tunnel
// is not a possible result.
Storage storageOf(const Product &p)
{
    if (p.hanging)
        return Storage::Hanging;
    if (std::strcmp(p.klass, "MIU") == 0)
        return Storage::Offal;
    if (std::strcmp(p.klass, "SUB") == 0)
        return Storage::Dry;
    return p.conservation == 2 ? Storage::Frozen : Storage::Chilled;
}

// No text, so that no font is needed: a frame and a stylised bull's head.
QByteArray logoBmp(QRgb colour)
{
    QImage img(160, 80, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // With smoothing off, the picture holds only white and the one company colour.
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor c = QColor::fromRgb(colour);
    p.setPen(QPen(c, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(2, 2, 155, 75);
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(55, 22, 50, 44));          // head
    // Two separate outlines, closed by the fill. They mirror each other about x = 80, the middle
    // of the image: each x on the left has its partner at 160 - x, such as 28 and 132, so both
    // must be changed together.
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
    // Painting must be finished before the image is saved.
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file extension to derive it from.
    img.save(&buf, "BMP");
    return bytes;
}

// Appends variants of every product already in the list and leaves the originals in place. The 40
// products of products() grow by 470: 24 variants for each of the 5 hanging ones and 10 for each
// of the other 35. The new descriptions point into names, so names must live as long as the
// products.
void widenCatalogue(std::vector<Product> &products, std::deque<QByteArray> &names)
{
    struct Variant
    {
        const char *suffix;
        // Ignored when kilograms is above 0, which is why the box rows have 0 here.
        double factor;      // on the standard weight
        double kilograms;   // > 0: a box of this standard weight
    };
    static const Variant packings[] = {
        {"CX 10 KG", 0, 10},      {"CX 20 KG", 0, 20},         {"CX 30 KG", 0, 30},      {"VÁCUO 1 KG", 0.8, 0},
        {"VÁCUO 2,5 KG", 0.9, 0}, {"PORCIONADO 500 G", 0.6, 0}, {"MARCA PREMIUM", 1.0, 0}, {"MARCA ECONÔMICA", 1.0, 0},
        {"HALAL", 1.0, 0},        {"KOSHER", 1.0, 0},
    };
    // Hanging pieces are sold by animal category and by the market their
    // slaughter was certified for.
    static const Variant categories[] = {
        {"BOI", 1.0, 0}, {"VACA", 0.85, 0}, {"NOVILHA", 0.8, 0}, {"NOVILHO", 0.9, 0}, {"TOURO", 1.2, 0}, {"BÚFALO", 1.05, 0},
    };
    static const char *const markets[] = {"MERCADO INTERNO", "UNIÃO EUROPEIA", "CHINA", "COTA HILTON"};
    std::vector<Variant> grades;
    for (const Variant &c : categories)
        for (const char *m : markets) {
            // Grades keep only a pointer to this text. A deque leaves its elements where they are
            // when it grows at the end, so the pointers hold while descriptions are added below.
            names.push_back(QByteArray(c.suffix) + ' ' + m);
            grades.push_back({names.back().constData(), c.factor, 0});
        }
    // Taken before anything is appended; testing against the growing size would make variants of
    // variants without end.
    const size_t base = products.size();
    for (size_t i = 0; i < base; ++i) {
        // A copy, because push_back below may move the vector's storage and leave a reference
        // dangling.
        const Product b = products[i];
        const Variant *first = b.hanging ? grades.data() : std::begin(packings);
        const Variant *last = b.hanging ? grades.data() + grades.size() : std::end(packings);
        int k = 0;
        for (const Variant *v = first; v != last; ++v) {
            Product p = b;
            // Two digits are reserved for the variant, so a table may hold at most 99 rows. 2001
            // gives 200101 to 200110, and 100105 is product 1001 as VACA MERCADO INTERNO. The
            // number follows the table position, so reordering a table changes the codes.
            p.code = b.code * 100 + ++k;
            names.push_back(QByteArray(b.description) + ' ' + v->suffix);
            p.description = names.back().constData();
            p.nominal = v->kilograms > 0;
            // Boxes take their fixed weight; other variants scale the product's own and round to
            // 0.1 kg. For 2001 at 18 kg, the 0.8 factor gives 14.4.
            p.weight = p.nominal ? v->kilograms : std::round(b.weight * v->factor * 10.0) / 10.0;
            products.push_back(p);
        }
    }
}

} // namespace demo
