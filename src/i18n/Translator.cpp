/*
 * Applies a translation table to the widgets of one form. Construction registers with the
 * dispatcher and applies its active language; later changes arrive through setLanguage(), and
 * apply() walks the caption, hint and font sections, finding child widgets by object name. Widgets
 * must exist and be named before apply() runs, so it has to be called again for those added later.
 */
#include "Translator.h"

#include "LanguageDispatcher.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

// Stays outside the namespaces because Q_INIT_RESOURCE declares an external function where it is
// used and would not link from inside one. The call is needed when the resource is linked from a
// static library.
static void initEst03I18nResources()
{
    Q_INIT_RESOURCE(est03_i18n);
}

namespace
{
enum class Property { Caption, Hint, Font };

void applyText(QWidget *w, Property p, const QString &text, bool isOwner)
{
    switch (p) {
    case Property::Caption:
        if (isOwner)
            w->setWindowTitle(text);
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            b->setText(text);
        else if (auto *l = qobject_cast<QLabel *>(w))
            l->setText(text);
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            g->setTitle(text);
        else
            w->setWindowTitle(text);
        break;
    case Property::Hint:
        w->setToolTip(text);
        break;
    case Property::Font: {
        // Starting from the widget's own font keeps its size and weight; only the family changes.
        QFont f = w->font();
        f.setFamilies({text});
        w->setFont(f);
        break;
    }
    }
}
}

namespace Est03I18n
{
TranslationTable printFormTable()
{
    initEst03I18nResources();
    return TranslationTable::load(QStringLiteral(":/est03/i18n/TF_Print_Form5.sil"));
}
}

Translator::Translator(QWidget *owner, TranslationTable table, LanguageDispatcher *dispatcher)
    : QObject(owner), m_owner(owner), m_table(std::move(table)),
      m_dispatcher(dispatcher ? dispatcher : LanguageDispatcher::main())
{
    if (m_dispatcher) {
        m_dispatcher->registerTranslator(this);
        setLanguage(m_dispatcher->activeLanguage());
    }
}

Translator::~Translator()
{
    // The QPointer is null if the dispatcher was destroyed first, so there is nothing to
    // unregister from.
    if (m_dispatcher)
        m_dispatcher->unregisterTranslator(this);
}

void Translator::setLanguage(int language)
{
    m_language = language;
    apply();
}

void Translator::apply()
{
    // Character sets have no counterpart: Qt's texts are Unicode throughout.
    static const QList<QPair<QString, Property>> handled = {
        {QStringLiteral("stCaptions_Unicode"), Property::Caption},
        {QStringLiteral("stHints_Unicode"), Property::Hint},
        {QStringLiteral("stFonts_Unicode"), Property::Font},
    };
    // metaObject() is virtual: while a base constructor of the owner runs, it still gives the
    // base's class name, and an entry keyed by the derived class does not match.
    const QString ownerClass = QString::fromLatin1(m_owner->metaObject()->className());
    for (const auto &[name, prop] : handled) {
        const TranslationTable::Section *s = m_table.section(name);
        if (!s)
            continue;
        for (int i = 0; i < s->entries.size(); ++i) {
            const TranslationTable::Entry &e = s->entries.at(i);
            const QString text = e.text(m_language);
            if (text.isEmpty())
                continue;
            // Only the first entry of a section can stand for the form itself; further down, the
            // same key is looked up as a child's object name.
            if (i == 0 && e.key == ownerClass) {
                applyText(m_owner, prop, text, true);
                continue;
            }
            if (auto *w = m_owner->findChild<QWidget *>(e.key))
                applyText(w, prop, text, false);
        }
    }
}

QString Translator::dialogCaption(const QString &key) const
{
    const QString t = m_table.text(QStringLiteral("stDlgsCaptions_Unicode"), key, m_language);
    // A caption with no text in the active language falls back to language 1.
    return t.isEmpty() ? m_table.text(QStringLiteral("stDlgsCaptions_Unicode"), key, 1) : t;
}
