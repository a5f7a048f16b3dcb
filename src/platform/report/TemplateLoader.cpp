/*
 * Turns the text of an indentation-based report template into a Report tree, or throws a
 * TemplateError that names the file, line and element at fault. Each line is split into keyword,
 * name and attributes, then attached to the object that encloses it, found through a stack of open
 * nodes ordered by indent. The typed readers mark the attributes they fetch, and a line with an
 * attribute left unmarked is rejected. References by name are collected on the way and checked
 * once the last line is in, so a template may use a name before declaring it.
 */
#include "platform/report/TemplateLoader.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace report
{
// Builds the what() text from the parts, e.g. "file:12: element 'Total': message", and leaves the
// element part out when no element is known. The last two texts go in through a single arg() call,
// so a "%4" inside an element name is not taken for the place of the message.
TemplateError::TemplateError(const QString &file, int line, const QString &element, const QString &message)
    : std::runtime_error(QStringLiteral("%1:%2: %3%4")
                             .arg(file)
                             .arg(line)
                             .arg(element.isEmpty() ? QString() : QStringLiteral("element '%1': ").arg(element), message)
                             .toStdString())
    , m_file(file), m_line(line), m_element(element), m_message(message)
{
}

// Both conversions use UTF-8, so accented names and paths come back unchanged.
QString TemplateError::text() const { return QString::fromStdString(what()); }

namespace
{
// The places a line can hang from. Child is a child report inside a band, and Element has no node
// of its own on the stack.
enum class NodeKind { Root, Report, Band, Group, Child, Element };

// One open level of the template. The kind tells which of the pointers is set: handle() checks it
// before it follows one. The pointers do not own anything; they point into objects held by
// unique_ptr in the report, so they stay valid while the group list grows.
struct Node
{
    int indent;
    NodeKind kind;
    Report *report = nullptr;
    Band *band = nullptr;
    Group *group = nullptr;
    ChildReport *child = nullptr;
    int cursor = 0;   // 0: main report bands, 1: child report bands
};

// One template line taken apart by tokenize(). Only the keys of "used" matter: str() adds them and
// checkUnused() looks them up.
struct Line
{
    int number = 0;
    int indent = 0;
    QString keyword;
    QString name;
    QList<QPair<QString, QString>> attrs;   // key (lower case), value; flags have value "true"
    QHash<QString, int> used;
};

// Good for one text only: the names, the pending references and the report build up in the members
// and are not cleared between calls.
class Parser
{
public:
    Parser(const QString &file) : m_file(file) {}

    // Runs tokenize() and handle() line by line, then validate(). The first error ends the parse
    // by exception, and the report built so far is destroyed with the parser.
    std::unique_ptr<Report> parse(const QString &text)
    {
        const QStringList lines = text.split(QLatin1Char('\n'));
        // The root sits at indent -1, below any real line, so a line at indent 0 still finds a
        // parent.
        std::vector<Node> stack{{-1, NodeKind::Root}};
        for (int i = 0; i < lines.size(); ++i) {
            QString raw = lines[i];
            if (raw.endsWith(QLatin1Char('\r')))
                raw.chop(1);
            Line ln;
            ln.number = i + 1;
            // Blank and comment lines leave before the stack is touched, so a comment may stand at
            // any indent without closing a band.
            if (!tokenize(raw, ln))
                continue;
            // Closes every level that is not strictly further left than this line. With report at
            // 0 and detail at 2 open, a line at 4 goes into the detail, while a line at 2 closes
            // it first and becomes its sibling under the report. The size check keeps the root.
            while (stack.size() > 1 && stack.back().indent >= ln.indent)
                stack.pop_back();
            m_line = &ln;
            handle(ln, stack);
            m_line = nullptr;
        }
        if (!m_report)
            throw TemplateError(m_file, 1, QString(), QStringLiteral("the template declares no report"));
        validate();
        // The explicit move is needed because m_report is a member, which a return statement does
        // not move by itself.
        return std::move(m_report);
    }

private:
    QString m_file;
    Line *m_line = nullptr;
    std::unique_ptr<Report> m_report;
    QHash<QString, int> m_names;   // lower-case element name -> line
    // A use of a name that may be declared further down. The line and element are those of the
    // use, so that a late error still points to the line to correct; kind is the attribute's name
    // and also decides whether target is looked up as a group or an element.
    struct Pending
    {
        int line;
        QString element;
        QString kind;
        QString target;
    };
    std::vector<Pending> m_pending;

    // Being noreturn lets the readers below end in fail() without a return value.
    [[noreturn]] void fail(const Line &ln, const QString &msg) const { throw TemplateError(m_file, ln.number, ln.name, msg); }

    // Returns false for a line with nothing to handle. Otherwise it fills in the indent, keyword,
    // name and attributes, e.g. "text Price left=10 bold" gives keyword "text", name "Price",
    // left="10" and bold="true".
    bool tokenize(const QString &raw, Line &ln)
    {
        int p = 0;
        while (p < raw.size() && raw[p] == QLatin1Char(' '))
            ++p;
        // Indent is counted in characters, so a tab would have no definite width. Tabs between the
        // words further on are accepted as plain space.
        if (p < raw.size() && raw[p] == QLatin1Char('\t'))
            throw TemplateError(m_file, ln.number, QString(), QStringLiteral("indent with blanks, not tabs"));
        if (p >= raw.size() || raw[p] == QLatin1Char('#'))
            return false;
        ln.indent = p;
        QStringList bare;
        while (p < raw.size()) {
            while (p < raw.size() && raw[p].isSpace())
                ++p;
            // A '#' opens a comment only where a word would start. In color=#FF0000 it is part of
            // the value, which is read up to the next space.
            if (p >= raw.size() || raw[p] == QLatin1Char('#'))
                break;
            QString key, value;
            bool hasValue = false;
            while (p < raw.size() && !raw[p].isSpace() && raw[p] != QLatin1Char('=')) {
                if (raw[p] == QLatin1Char('"'))
                    throw TemplateError(m_file, ln.number, ln.name, QStringLiteral("a quoted text must follow a name and '='"));
                key += raw[p++];
            }
            // The '=' must touch both the key and the value. In "left = 5" the word "left" ends at
            // the space and becomes a flag or name, and the lone '=' then fails for having no key.
            if (p < raw.size() && raw[p] == QLatin1Char('=')) {
                hasValue = true;
                ++p;
                if (p < raw.size() && raw[p] == QLatin1Char('"')) {
                    ++p;
                    bool closed = false;
                    while (p < raw.size()) {
                        const QChar c = raw[p++];
                        // A backslash makes the next character literal, so \" does not end the
                        // text; only \n is translated, to a line break. A backslash that is the
                        // last character of the line is kept as it is, and the text then fails as
                        // unterminated.
                        if (c == QLatin1Char('\\') && p < raw.size()) {
                            const QChar n = raw[p++];
                            value += n == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : n;
                        } else if (c == QLatin1Char('"')) {
                            closed = true;
                            break;
                        } else {
                            value += c;
                        }
                    }
                    if (!closed)
                        throw TemplateError(m_file, ln.number, ln.name, QStringLiteral("unterminated quoted text for '%1'").arg(key));
                } else {
                    // An unquoted value ends at the first space, so a value with blanks in it,
                    // such as rgb(1, 2, 3), must be quoted.
                    while (p < raw.size() && !raw[p].isSpace())
                        value += raw[p++];
                }
            }
            if (key.isEmpty())
                throw TemplateError(m_file, ln.number, ln.name, QStringLiteral("'=' without a name"));
            if (ln.keyword.isEmpty()) {
                if (hasValue)
                    throw TemplateError(m_file, ln.number, QString(), QStringLiteral("a line must start with a keyword"));
                // Keywords and attribute keys are lowered here, which is why the code below
                // compares them with lower-case literals only. Names and values keep their case.
                ln.keyword = key.toLower();
            } else if (!hasValue && ln.name.isEmpty() && ln.attrs.isEmpty() && bare.isEmpty() && canBeName(key)) {
                ln.name = key;
            } else if (hasValue) {
                ln.attrs.append({key.toLower(), value});
            } else {
                ln.attrs.append({key.toLower(), QStringLiteral("true")});
                bare << key;
            }
        }
        return !ln.keyword.isEmpty();
    }

    // A bare word after the keyword is the name, unless it is one of the flags.
    static bool canBeName(const QString &word)
    {
        // This matters most for bands, whose name is optional: "detail dynamic height=5" is an
        // unnamed band with a flag. The price is that an element cannot be called by one of these
        // words: "label Bold" counts as a label without a name and fails.
        static const QSet<QString> flags{
            QStringLiteral("dynamic"), QStringLiteral("visible"), QStringLiteral("bold"), QStringLiteral("italic"),
            QStringLiteral("underline"), QStringLiteral("stretch"), QStringLiteral("keeptogether"), QStringLiteral("newpage"),
            QStringLiteral("resetpagenumber"), QStringLiteral("autosize"), QStringLiteral("checked"), QStringLiteral("keepaspect"),
            QStringLiteral("border"), QStringLiteral("suppressrepeated"), QStringLiteral("blankwhenzero")};
        return !flags.contains(word.toLower());
    }

    // ---- Attribute access: every attribute must be read, so typos are errors.

    bool has(Line &ln, const QString &key)
    {
        // Does not mark the attribute as used; a caller that finds it must still read it through
        // str().
        for (const auto &a : ln.attrs)
            if (a.first == key)
                return true;
        return false;
    }

    // Every other reader goes through here, since this is where an attribute gets marked as used.
    // The search runs backwards, so when a key is repeated on a line the last value counts.
    QString str(Line &ln, const QString &key, const QString &def = QString())
    {
        for (int i = ln.attrs.size(); i-- > 0;)
            if (ln.attrs[i].first == key) {
                ln.used[key] = 1;
                return ln.attrs[i].second;
            }
        return def;
    }

    double num(Line &ln, const QString &key, double def)
    {
        if (!has(ln, key))
            return def;
        const QString v = str(ln, key);
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            fail(ln, QStringLiteral("'%1' must be a number in millimetres or points, not \"%2\"").arg(key, v));
        return d;
    }

    // A flag given as a bare word arrives as "true" from tokenize(), so "visible" and visible=yes
    // mean the same. A flag whose default is true needs an explicit visible=no to be turned off.
    bool flag(Line &ln, const QString &key, bool def)
    {
        if (!has(ln, key))
            return def;
        const QString v = str(ln, key).toLower();
        if (v == QLatin1String("true") || v == QLatin1String("yes") || v == QLatin1String("1"))
            return true;
        if (v == QLatin1String("false") || v == QLatin1String("no") || v == QLatin1String("0"))
            return false;
        fail(ln, QStringLiteral("'%1' must be true or false, not \"%2\"").arg(key, v));
    }

    // "none" and "transparent" give an invalid QColor on purpose, so callers must be ready for
    // one; text that cannot be read as a colour fails instead.
    QColor color(Line &ln, const QString &key, const QColor &def)
    {
        if (!has(ln, key))
            return def;
        const QString v = str(ln, key);
        if (v.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0 || v.compare(QLatin1String("transparent"), Qt::CaseInsensitive) == 0)
            return QColor();
        QColor c;
        if (v.startsWith(QLatin1String("rgb("), Qt::CaseInsensitive) && v.endsWith(QLatin1Char(')'))) {
            // Cuts off "rgb(" and the closing bracket: "rgb(255, 128, 0)" has 16 characters, so 11
            // are taken from position 4, leaving "255, 128, 0". A wrong count of parts or a value
            // outside 0 to 255 leaves c invalid, which the check below reports.
            const QStringList parts = v.mid(4, v.size() - 5).split(QLatin1Char(','));
            bool ok = parts.size() == 3;
            int rgb[3] = {0, 0, 0};
            for (int i = 0; ok && i < 3; ++i) {
                rgb[i] = parts[i].trimmed().toInt(&ok);
                ok = ok && rgb[i] >= 0 && rgb[i] <= 255;
            }
            if (ok)
                c = QColor(rgb[0], rgb[1], rgb[2]);
        } else {
            c = QColor::fromString(v);
        }
        if (!c.isValid())
            fail(ln, QStringLiteral("'%1' is not a colour: \"%2\" (use #RRGGBB, rgb(r,g,b) or a name)").arg(key, v));
        return c;
    }

    // Matches the value against the option names without regard to case. Several names may map to
    // one value, as "center" and "centre" do. The names collected on the way are complete only
    // when nothing matched, which is when the message needs them.
    template<class E>
    E choice(Line &ln, const QString &key, E def, std::initializer_list<std::pair<const char *, E>> options)
    {
        if (!has(ln, key))
            return def;
        const QString v = str(ln, key);
        QStringList names;
        for (const auto &[n, e] : options) {
            if (v.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
                return e;
            names << QLatin1String(n);
        }
        fail(ln, QStringLiteral("'%1' must be one of %2, not \"%3\"").arg(key, names.join(QStringLiteral(", ")), v));
    }

    // Call it after the last read of a line, since an attribute read later would be reported as
    // unknown. It also catches attributes that exist but do not apply, such as a font on a box.
    void checkUnused(Line &ln)
    {
        for (const auto &a : ln.attrs)
            if (!ln.used.contains(a.first))
                fail(ln, QStringLiteral("unknown attribute '%1' for '%2'").arg(a.first, ln.keyword));
    }

    // ---- Lines ---------------------------------------------------------

    void handle(Line &ln, std::vector<Node> &stack)
    {
        // The keyword picks the object to create, and the parent's kind decides whether it may
        // stand here. The reference points into the stack's vector, and push_back can move its
        // contents, so each branch makes the push its last step and does not use parent
        // afterwards.
        Node &parent = stack.back();
        const QString &kw = ln.keyword;
        if (kw == QLatin1String("report")) {
            if (parent.kind != NodeKind::Root || m_report)
                fail(ln, QStringLiteral("only one 'report' line, at the top"));
            m_report = std::make_unique<Report>();
            Report &r = *m_report;
            r.name = ln.name;
            r.sourceFile = m_file;
            r.pipeline = str(ln, QStringLiteral("pipeline"));
            const QString paper = str(ln, QStringLiteral("paper"), QStringLiteral("A4"));
            const bool land = choice(ln, QStringLiteral("orientation"), false, {{"portrait", false}, {"landscape", true}});
            if (!r.page.setPaper(paper, land))
                fail(ln, QStringLiteral("unknown paper \"%1\" (A4, Carta, Letter, A3, Oficio, Legal)").arg(paper));
            // The general margin serves as default for the four sides: margin=10 marginleft=20
            // gives 20 on the left and 10 on the others.
            const double m = num(ln, QStringLiteral("margin"), 6.35);
            r.page.marginLeft = num(ln, QStringLiteral("marginleft"), m);
            r.page.marginTop = num(ln, QStringLiteral("margintop"), m);
            r.page.marginRight = num(ln, QStringLiteral("marginright"), m);
            r.page.marginBottom = num(ln, QStringLiteral("marginbottom"), m);
            r.blankWhenZero = flag(ln, QStringLiteral("blankwhenzero"), false);
            r.documentName = str(ln, QStringLiteral("documentname"), QStringLiteral("Report"));
            // With the current text as default, the wording that Report starts with stays when the
            // attribute is absent.
            r.pageNofMText = str(ln, QStringLiteral("pagenofm"), r.pageNofMText);
            r.pageDescText = str(ln, QStringLiteral("pagedesc"), r.pageDescText);
            checkUnused(ln);
            stack.push_back({ln.indent, NodeKind::Report, &r});
            return;
        }
        if (kw == QLatin1String("pageheader") || kw == QLatin1String("detail") || kw == QLatin1String("summary")
            || kw == QLatin1String("pagefooter")) {
            // "detail" is the one band keyword with two homes, so the child report must be tried
            // before the rule that these bands belong under the report.
            if (parent.kind == NodeKind::Child && kw == QLatin1String("detail")) {
                parent.child->detail = band(ln, BandKind::Detail);
                stack.push_back({ln.indent, NodeKind::Band, nullptr, parent.child->detail.get(), nullptr, nullptr, 1});
                return;
            }
            if (parent.kind != NodeKind::Report)
                fail(ln, QStringLiteral("'%1' belongs directly under 'report'").arg(kw));
            Report &r = *parent.report;
            // Points at the report's own member for this band, so the test for a duplicate and the
            // assignment below work on the same slot.
            std::unique_ptr<Band> *slot = kw == QLatin1String("pageheader") ? &r.pageHeader
                : kw == QLatin1String("detail")                           ? &r.detail
                : kw == QLatin1String("summary")                          ? &r.summary
                                                                          : &r.pageFooter;
            if (*slot)
                fail(ln, QStringLiteral("the report already has a '%1' band").arg(kw));
            const BandKind k = kw == QLatin1String("pageheader") ? BandKind::PageHeader
                : kw == QLatin1String("detail")                ? BandKind::Detail
                : kw == QLatin1String("summary")               ? BandKind::Summary
                                                               : BandKind::PageFooter;
            *slot = band(ln, k);
            stack.push_back({ln.indent, NodeKind::Band, nullptr, slot->get()});
            return;
        }
        if (kw == QLatin1String("group")) {
            if (parent.kind != NodeKind::Report)
                fail(ln, QStringLiteral("'group' belongs directly under 'report'"));
            if (ln.name.isEmpty())
                fail(ln, QStringLiteral("a group needs a name"));
            auto g = std::make_unique<Group>(ln.name);
            g->field = str(ln, QStringLiteral("field"));
            g->breakElement = str(ln, QStringLiteral("breakon"));
            // The two tests are equal when both names are given and also when both are missing, so
            // one comparison rejects both cases.
            if (g->field.isEmpty() == g->breakElement.isEmpty())
                fail(ln, QStringLiteral("a group breaks on exactly one of 'field' or 'breakOn'"));
            g->keepTogether = flag(ln, QStringLiteral("keeptogether"), false);
            g->reprintHeader = flag(ln, QStringLiteral("reprintheader"), false);
            g->newPage = flag(ln, QStringLiteral("newpage"), false);
            g->resetPageNumber = flag(ln, QStringLiteral("resetpagenumber"), false);
            checkUnused(ln);
            // The element that a group breaks on usually stands in a band further down, so it
            // cannot be looked up yet.
            if (!g->breakElement.isEmpty())
                m_pending.push_back({ln.number, ln.name, QStringLiteral("breakOn"), g->breakElement});
            parent.report->groups.push_back(std::move(g));
            // The pointer is taken from the list because g is empty after the move.
            stack.push_back({ln.indent, NodeKind::Group, nullptr, nullptr, parent.report->groups.back().get()});
            return;
        }
        if (kw == QLatin1String("header") || kw == QLatin1String("footer")) {
            if (parent.kind != NodeKind::Group)
                fail(ln, QStringLiteral("'%1' belongs under a 'group'").arg(kw));
            auto &slot = kw == QLatin1String("header") ? parent.group->header : parent.group->footer;
            if (slot)
                fail(ln, QStringLiteral("the group already has a %1").arg(kw));
            slot = band(ln, kw == QLatin1String("header") ? BandKind::GroupHeader : BandKind::GroupFooter);
            stack.push_back({ln.indent, NodeKind::Band, nullptr, slot.get()});
            return;
        }
        if (kw == QLatin1String("title") || kw == QLatin1String("columnheader") || kw == QLatin1String("columnfooter")) {
            if (parent.kind != NodeKind::Child)
                fail(ln, QStringLiteral("'%1' belongs under a 'child' report").arg(kw));
            auto &slot = kw == QLatin1String("title") ? parent.child->title
                : kw == QLatin1String("columnheader") ? parent.child->columnHeader
                                                      : parent.child->columnFooter;
            if (slot)
                fail(ln, QStringLiteral("the child report already has a '%1' band").arg(kw));
            slot = band(ln, kw == QLatin1String("title") ? BandKind::Title
                            : kw == QLatin1String("columnheader") ? BandKind::ColumnHeader
                                                                  : BandKind::ColumnFooter);
            stack.push_back({ln.indent, NodeKind::Band, nullptr, slot.get(), nullptr, nullptr, 1});
            return;
        }
        // Everything else is an element of a band.
        static const QHash<QString, ElementKind> kinds{
            {QStringLiteral("label"), ElementKind::Label},
            {QStringLiteral("text"), ElementKind::DataText},
            {QStringLiteral("memo"), ElementKind::Memo},
            {QStringLiteral("datamemo"), ElementKind::DataMemo},
            {QStringLiteral("line"), ElementKind::Line},
            {QStringLiteral("box"), ElementKind::Box},
            {QStringLiteral("image"), ElementKind::Image},
            {QStringLiteral("checkbox"), ElementKind::CheckBox},
            {QStringLiteral("sysvar"), ElementKind::SystemVariable},
            {QStringLiteral("total"), ElementKind::Calc},
            {QStringLiteral("child"), ElementKind::ChildReport},
        };
        const auto it = kinds.constFind(kw);
        if (it == kinds.constEnd())
            fail(ln, QStringLiteral("unknown keyword '%1'").arg(kw));
        if (parent.kind != NodeKind::Band)
            fail(ln, QStringLiteral("element '%1' must be inside a band").arg(kw));
        if (ln.name.isEmpty())
            fail(ln, QStringLiteral("every element needs a name (line starts \"%1 NAME\")").arg(kw));
        // Element names are unique across the whole template, child reports included, and without
        // regard to case: "Total" and "total" clash. Names of bands and groups are not entered
        // here.
        const QString key = ln.name.toLower();
        if (m_names.contains(key))
            fail(ln, QStringLiteral("the name is already used on line %1").arg(m_names.value(key)));
        m_names.insert(key, ln.number);
        Element *e = element(ln, *it, *parent.band);
        // Only a child report opens a level of its own. A line indented deeper than any other
        // element still goes to the band around it, because that element was not pushed.
        if (ChildReport *c = e->child())
            stack.push_back({ln.indent, NodeKind::Child, nullptr, nullptr, nullptr, c});
    }

    // Creates a band from the attributes that all kinds of band share. An absent height is 0; the
    // caller stores the band in its slot and pushes the node.
    std::unique_ptr<Band> band(Line &ln, BandKind kind)
    {
        auto b = std::make_unique<Band>(kind, ln.name);
        b->height = num(ln, QStringLiteral("height"), 0);
        b->dynamicHeight = flag(ln, QStringLiteral("dynamic"), false);
        b->visible = flag(ln, QStringLiteral("visible"), true);
        if (b->height < 0)
            fail(ln, QStringLiteral("a band height cannot be negative"));
        checkUnused(ln);
        return b;
    }

    // Reads the attributes common to all elements first, then those of the kind. An attribute is
    // read only for the kinds it applies to, so that checkUnused() at the end can reject it
    // elsewhere.
    Element *element(Line &ln, ElementKind kind, Band &b)
    {
        std::unique_ptr<Element> up;
        // The child report needs its own class, since the ChildReport case below and handle() both
        // work through child().
        if (kind == ElementKind::ChildReport)
            up = std::make_unique<ChildReportElement>(ln.name);
        else
            up = std::make_unique<Element>(kind, ln.name);
        Element &e = *up;
        e.left = num(ln, QStringLiteral("left"), 0);
        e.top = num(ln, QStringLiteral("top"), 0);
        e.width = num(ln, QStringLiteral("width"), 0);
        e.height = num(ln, QStringLiteral("height"), 0);
        e.visible = flag(ln, QStringLiteral("visible"), true);
        const QString shift = str(ln, QStringLiteral("shiftrelativeto"));
        if (!shift.isEmpty()) {
            // A list such as "A, B" gives two references, each checked by itself in validate().
            // Empty parts, as after a trailing comma, are dropped.
            for (const QString &s : shift.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                e.shiftRelativeTo << s.trimmed();
                m_pending.push_back({ln.number, ln.name, QStringLiteral("shiftRelativeTo"), s.trimmed()});
            }
        }
        e.anchorBottom = choice(ln, QStringLiteral("anchor"), false, {{"top", false}, {"bottom", true}});

        const bool textual = kind == ElementKind::Label || kind == ElementKind::DataText || kind == ElementKind::Memo
            || kind == ElementKind::DataMemo || kind == ElementKind::SystemVariable || kind == ElementKind::Calc
            || kind == ElementKind::CheckBox;
        if (textual) {
            e.font.family = str(ln, QStringLiteral("font"), e.font.family);
            e.font.size = num(ln, QStringLiteral("size"), e.font.size);
            if (e.font.size <= 0)
                fail(ln, QStringLiteral("a font size must be positive"));
            e.font.bold = flag(ln, QStringLiteral("bold"), false);
            e.font.italic = flag(ln, QStringLiteral("italic"), false);
            e.font.underline = flag(ln, QStringLiteral("underline"), false);
            e.font.color = color(ln, QStringLiteral("color"), Qt::black);
            // Text needs a colour to be drawn with, so color=none falls back to black here, while
            // for the background an invalid colour is kept.
            if (!e.font.color.isValid())
                e.font.color = Qt::black;
            e.align = choice(ln, QStringLiteral("align"), Align::Left,
                             {{"left", Align::Left}, {"right", Align::Right}, {"center", Align::Center}, {"centre", Align::Center}});
            e.background = color(ln, QStringLiteral("background"), QColor());
            e.autoSize = flag(ln, QStringLiteral("autosize"), false);
            e.ellipsis = flag(ln, QStringLiteral("ellipsis"), false);
        }
        const bool data = kind == ElementKind::DataText || kind == ElementKind::DataMemo || kind == ElementKind::Calc;
        switch (kind) {
        case ElementKind::Label:
            e.caption = str(ln, QStringLiteral("caption"));
            // Without a width there is no box to fit the caption into, so the label sizes itself,
            // even if autosize=no was written.
            if (e.width <= 0)
                e.autoSize = true;
            break;
        case ElementKind::Memo:
            e.caption = str(ln, QStringLiteral("caption"));
            // A memo differs from a data memo only in where its text comes from: a caption here, a
            // field further down. Stretch and wrap are shared.
            [[fallthrough]];
        case ElementKind::DataMemo:
            e.stretch = flag(ln, QStringLiteral("stretch"), false);
            e.wrap = choice(ln, QStringLiteral("wrap"), WrapMode::Word, {{"word", WrapMode::Word}, {"char", WrapMode::Character}});
            break;
        case ElementKind::Line:
            e.linePosition = choice(ln, QStringLiteral("position"), LinePosition::Top,
                                    {{"top", LinePosition::Top}, {"bottom", LinePosition::Bottom}, {"left", LinePosition::Left}, {"right", LinePosition::Right}});
            e.penWidth = num(ln, QStringLiteral("weight"), 0.75);
            e.penColor = color(ln, QStringLiteral("color"), Qt::black);
            break;
        case ElementKind::Box:
            // The box stores its "fill" in the same member that text elements fill from
            // "background"; boxes are not textual, so the two reads do not meet.
            e.background = color(ln, QStringLiteral("fill"), QColor());
            e.border = flag(ln, QStringLiteral("border"), true);
            e.penWidth = num(ln, QStringLiteral("weight"), 0.75);
            e.penColor = color(ln, QStringLiteral("bordercolor"), Qt::black);
            break;
        case ElementKind::Image:
            e.keepAspect = flag(ln, QStringLiteral("keepaspect"), false);
            break;
        case ElementKind::CheckBox:
            e.checked = flag(ln, QStringLiteral("checked"), false);
            break;
        case ElementKind::SystemVariable:
            e.systemVariable = choice(ln, QStringLiteral("kind"), SystemVariableKind::DateTime,
                                      {{"datetime", SystemVariableKind::DateTime}, {"date", SystemVariableKind::Date}, {"time", SystemVariableKind::Time},
                                       {"pagenumber", SystemVariableKind::PageNumber}, {"pagecount", SystemVariableKind::PageCount},
                                       {"pagenofm", SystemVariableKind::PageNofM}, {"pagedesc", SystemVariableKind::PageDesc}});
            e.format = str(ln, QStringLiteral("format"));
            break;
        case ElementKind::Calc:
            e.calc = choice(ln, QStringLiteral("kind"), CalcKind::Sum, {{"sum", CalcKind::Sum}, {"count", CalcKind::Count}});
            e.resetGroup = str(ln, QStringLiteral("reset"));
            if (!e.resetGroup.isEmpty())
                m_pending.push_back({ln.number, ln.name, QStringLiteral("reset"), e.resetGroup});
            break;
        case ElementKind::ChildReport: {
            ChildReport &c = *e.child();
            c.pipeline = str(ln, QStringLiteral("pipeline"));
            if (c.pipeline.isEmpty())
                fail(ln, QStringLiteral("a child report needs 'pipeline'"));
            // The fraction is cut off before the check: 2.5 becomes 2 columns, and 0.9 becomes 0
            // and fails. The check also keeps the division below from dividing by zero.
            c.columns = int(num(ln, QStringLiteral("columns"), 1));
            if (c.columns < 1)
                fail(ln, QStringLiteral("'columns' must be 1 or more"));
            // By default the columns share the element's width evenly: width 180 with 3 columns
            // gives 60 each.
            c.columnWidth = num(ln, QStringLiteral("columnwidth"), c.columns > 0 ? e.width / c.columns : 0);
            const QString lefts = str(ln, QStringLiteral("columnlefts"));
            // Edges may be separated by blanks, commas or both, so "0, 62 124" gives three.
            for (const QString &s : lefts.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts)) {
                bool ok = false;
                c.columnLefts.push_back(s.toDouble(&ok));
                if (!ok)
                    fail(ln, QStringLiteral("'columnLefts' must be numbers, not \"%1\"").arg(s));
            }
            // Leaving the edges out is allowed and keeps the list empty, but a given list must
            // match: two edges for three columns is an error.
            if (!c.columnLefts.empty() && int(c.columnLefts.size()) != c.columns)
                fail(ln, QStringLiteral("'columnLefts' gives %1 edges for %2 columns").arg(c.columnLefts.size()).arg(c.columns));
            break;
        }
        default:
            break;
        }
        if (data) {
            e.field = str(ln, QStringLiteral("field"));
            if (e.field.isEmpty() && kind != ElementKind::Calc)
                fail(ln, QStringLiteral("'%1' needs a 'field'").arg(ln.keyword));
            // Only a total can get here with an empty field, as the check above stops the other
            // kinds. A count works without one because it needs no value to add up.
            if (e.field.isEmpty() && e.calc == CalcKind::Sum)
                fail(ln, QStringLiteral("a sum needs a 'field'"));
        }
        if (kind == ElementKind::DataText || kind == ElementKind::DataMemo || kind == ElementKind::Calc) {
            e.format = str(ln, QStringLiteral("format"));
            // blankWhenZero has a third state besides 1 and 0: when the attribute is absent, the
            // member keeps its initial value, so "not stated" can be told from an explicit "no".
            if (has(ln, QStringLiteral("blankwhenzero")))
                e.blankWhenZero = flag(ln, QStringLiteral("blankwhenzero"), false) ? 1 : 0;
            e.dataType = choice(ln, QStringLiteral("type"), DataType::Auto,
                                {{"auto", DataType::Auto}, {"number", DataType::Number}, {"text", DataType::Text},
                                 {"date", DataType::Date}, {"datetime", DataType::DateTime}});
        }
        if (kind == ElementKind::DataText) {
            e.suppressRepeated = flag(ln, QStringLiteral("suppressrepeated"), false);
            e.suppressResetGroup = str(ln, QStringLiteral("suppressresetgroup"));
            // Naming a reset group already asks for suppression, so it turns suppressRepeated on,
            // even over suppressrepeated=no.
            if (!e.suppressResetGroup.isEmpty()) {
                e.suppressRepeated = true;
                m_pending.push_back({ln.number, ln.name, QStringLiteral("suppressResetGroup"), e.suppressResetGroup});
            }
        }
        checkUnused(ln);
        return b.add(std::move(up));
    }

    // Names that may be declared after the line that uses them.
    void validate()
    {
        // Runs after the last line, when all groups and elements are known. It checks only that
        // the name exists, not in which band; element names are lowered to match the keys of
        // m_names.
        for (const Pending &p : m_pending) {
            const bool isGroup = p.kind == QLatin1String("reset") || p.kind == QLatin1String("suppressResetGroup");
            const bool ok = isGroup ? m_report->group(p.target) != nullptr : m_names.contains(p.target.toLower());
            if (!ok)
                throw TemplateError(m_file, p.line, p.element,
                                    QStringLiteral("'%1' names %2 '%3', which the template does not declare")
                                        .arg(p.kind, isGroup ? QStringLiteral("group") : QStringLiteral("element"), p.target));
        }
    }
};
}

// The file name is used for messages and Report::sourceFile only; nothing is opened. A fresh
// Parser for each call keeps names from one template out of the next.
std::unique_ptr<Report> TemplateLoader::parse(const QString &text, const QString &fileName)
{
    return Parser(fileName).parse(text);
}

std::unique_ptr<Report> TemplateLoader::load(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw TemplateError(path, 0, QString(), QStringLiteral("cannot open the template: %1").arg(f.errorString()));
    // The bytes are read as UTF-8 whatever the system's encoding; invalid sequences become
    // replacement characters instead of raising an error.
    return parse(QString::fromUtf8(f.readAll()), path);
}
}
