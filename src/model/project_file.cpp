/*
 * Reads and writes project files: a little-endian page count, then for each page a row count and,
 * for each row, its level and a component stream of its properties. Loading builds each row by
 * class name, keeps properties the class does not know as raw value bytes anchored to the property
 * before them, then sets handlers, corrects old layouts and adds rows that later versions need.
 * Saving writes the known properties and weaves the kept extras back in where they were read. The
 * file helpers check size and page count before reading, and save the project and its preview
 * together.
 */
#include "model/project_file.h"

#include "model/base_page.h"
#include "model/pick_lists.h"
#include "platform/cp1252.h"
#include "platform/picture_reader.h"
#include "platform/regular_file.h"
#include "platform/whole_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QVariantList>

#include <cmath>
#include <functional>
#include <map>

namespace {

using V = TStreamValue;
using T = TStreamValueType;

// Every parse failure comes through here as an EProjectError with this fixed prefix;
// LoadDesignFromFile later puts the file name in front of it.
[[noreturn]] void Fail(const QString &why)
{
    throw EProjectError(("The project file is damaged: " + why).toStdString());
}

// Texts in the stream are Windows-1252 bytes; reading and writing use this matching pair of
// helpers.
QByteArray Ansi(const QString &s)
{
    return Cp1252EncodeKeepingAll(s);
}
QString FromAnsi(const QByteArray &b)
{
    return Cp1252DecodeKeepingAll(b);
}

// A property we do not use is kept as its value's bytes together with the name of the property
// that came before it (empty when it came first), so that it is written back where it was.
TStoredProperty StoredExtra(const QByteArray &name, const TStreamValue &value, const QByteArray &after)
{
    // The stored variant is a two-item list, value bytes then anchor name; RowToComponent skips
    // any entry that does not have this shape.
    QByteArray raw;
    WriteStreamValue(raw, value);
    return {QString::fromLatin1(name), QVariantList{raw, QString::fromLatin1(after)}};
}

// Collection items (the buttons of an edit-button row) keep all their properties as value bytes.
TStoredProperties StoredItem(const TStreamProperties &props)
{
    TStoredProperties item;
    for (const TStreamProperty &p : props) {
        QByteArray raw;
        WriteStreamValue(raw, p.Value);
        item.append({QString::fromLatin1(p.Name), raw});
    }
    return item;
}

TStreamValue ValueFromBytes(const QByteArray &raw)
{
    // Reading must use up every byte: a stored value followed by anything else is refused rather
    // than cut short.
    qsizetype pos = 0;
    TStreamValue v = ReadStreamValue(raw, pos);
    if (pos != raw.size())
        throw EComponentStreamError("Invalid component stream: a stored value with bytes after it");
    return v;
}

TStreamProperties ItemProperties(const TStoredProperties &item)
{
    TStreamProperties props;
    for (const TStoredProperty &p : item) {
        const QVariant &v = p.second;
        // Buttons made by the program itself carry no properties; read ones carry their bytes.
        props.append({p.first.toLatin1(), ValueFromBytes(v.toByteArray())});
    }
    return props;
}

QString TypeError(const QByteArray &name)
{
    return "the property " + QString::fromLatin1(name) + " has a wrong value";
}

// Only a string value is accepted; any other value type fails with the property's name instead of
// being converted.
QString ReadString(const TStreamProperty &p)
{
    if (!p.Value.IsString())
        Fail(TypeError(p.Name));
    return FromAnsi(p.Value.Bytes);
}

bool ReadBool(const TStreamProperty &p)
{
    // Booleans are stored as the two value types vaTrue and vaFalse, not as integers, so any other
    // type means a damaged file.
    if (p.Value.Type != T::vaTrue && p.Value.Type != T::vaFalse)
        Fail(TypeError(p.Name));
    return p.Value.Type == T::vaTrue;
}

// Applies one property the row class knows; false for one it does not (kept as an extra).
bool ApplyKnown(TPropGridTextRow &row, const TStreamProperty &p)
{
    // The properties every row has are tried first; only then is the row's class checked, and a
    // name that class does not know returns false, so RowFromComponent keeps it as an extra.
    const QByteArray &n = p.Name;
    if (n == "Caption")
        row.SetCaption(ReadString(p));
    else if (n == "Hint")
        row.SetHint(ReadString(p));
    else if (n == "ShowHint")
        row.SetShowHint(ReadBool(p));
    else if (n == "IsCategory")
        row.SetIsCategory(ReadBool(p));
    else if (n == "ReadOnly")
        row.SetReadOnly(ReadBool(p));
    else if (n == "MaxLength") {
        if (!p.Value.IsInteger())
            Fail(TypeError(n));
        row.SetMaxLength(p.Value.Int);
    } else if (n == "Text") {
        if (!p.Value.IsString())
            Fail(TypeError(n));
        // Picture rows hold the bytes of a file, every other row text.
        row.SetText(dynamic_cast<TPropGridTextGraphicRow *>(&row) ? p.Value.Bytes
                                                                  : FromAnsi(p.Value.Bytes).toUtf8());
    } else if (auto *pick = dynamic_cast<TPropGridTextPickRow *>(&row)) {
        if (n == "DropDownListStyle")
            pick->SetDropDownListStyle(ReadBool(p));
        else if (n == "CanDeleteText")
            pick->SetCanDeleteText(ReadBool(p));
        else if (n == "Items.Strings") {
            // Items arrive as a list of strings; a single non-string entry fails the whole file.
            if (p.Value.Type != T::vaList)
                Fail(TypeError(n));
            QStringList items;
            for (const TStreamValue &item : p.Value.List) {
                if (!item.IsString())
                    Fail(TypeError(n));
                items.append(FromAnsi(item.Bytes));
            }
            pick->SetItems(items);
        } else
            return false;
    } else if (auto *spin = dynamic_cast<TPropGridTextSpinRow *>(&row)) {
        if (n != "MinValue" && n != "MaxValue" && n != "Increment")
            return false;
        double v = 0;
        // Limits beyond any integer are no limits a spin editor can hold.
        if (!p.Value.ToDouble(v) || !std::isfinite(v) || std::fabs(v) > 2147483647.0)
            Fail(TypeError(n));
        if (n == "MinValue")
            spin->SetMinValue(v);
        else if (n == "MaxValue")
            spin->SetMaxValue(v);
        else
            spin->SetIncrement(v);
    } else if (auto *check = dynamic_cast<TPropGridTextCheckRow *>(&row)) {
        if (n == "ValueChecked")
            check->SetValueChecked(ReadString(p));
        else if (n == "ValueUnchecked")
            check->SetValueUnchecked(ReadString(p));
        else
            return false;
    } else if (auto *button = dynamic_cast<TPropGridTextButtonRow *>(&row)) {
        if (n == "HideEditCursor")
            button->SetHideEditCursor(ReadBool(p));
        else if (n == "Buttons") {
            // Buttons form a collection whose items are kept whole as value bytes by StoredItem,
            // so KnownProperties can turn them back into properties through ItemProperties.
            if (p.Value.Type != T::vaCollection)
                Fail(TypeError(n));
            QList<TStoredProperties> buttons;
            for (const TStreamProperties &item : p.Value.Collection)
                buttons.append(StoredItem(item));
            button->SetButtons(buttons);
        } else
            return false;
    } else if (auto *graphic = dynamic_cast<TPropGridTextGraphicRow *>(&row)) {
        if (n == "PopupToolBar.Buttons") {
            // Popup toolbar buttons are a set of identifiers, kept as Latin-1 names.
            if (p.Value.Type != T::vaSet)
                Fail(TypeError(n));
            QStringList members;
            for (const QByteArray &m : p.Value.Set)
                members.append(QString::fromLatin1(m));
            graphic->SetPopupToolBarButtons(members);
        } else if (n == "PopupToolBar.CustomButtonCaption")
            graphic->SetPopupToolBarCustomButtonCaption(ReadString(p));
        else
            return false;
    } else
        return false;
    return true;
}

// The properties we write, in their order, leaving out what a new row of the class already has.
TStreamProperties KnownProperties(const TPropGridTextRow &row)
{
    // The text and flag helpers skip values that equal a new row's default (an empty text, or the
    // given default flag), so a property missing from the file and one equal to its default are
    // saved the same way.
    TStreamProperties props;
    auto text = [&](const char *name, const QString &v) {
        if (!v.isEmpty())
            props.append({name, V::String(Ansi(v))});
    };
    auto flag = [&](const char *name, bool v, bool byDefault) {
        if (v != byDefault)
            props.append({name, V::Boolean(v)});
    };
    text("Caption", row.Caption());
    text("Hint", row.Hint());
    flag("ShowHint", row.ShowHint(), false);
    flag("IsCategory", row.IsCategory(), false);
    flag("ReadOnly", row.ReadOnly(), false);
    if (row.MaxLength() != 0)
        props.append({"MaxLength", V::Integer(row.MaxLength())});
    const auto *graphic = dynamic_cast<const TPropGridTextGraphicRow *>(&row);
    // Graphic rows write their raw file bytes; every other row writes its text as Windows-1252.
    if (!row.Text().isEmpty())
        props.append({"Text", V::String(graphic ? row.Text() : Ansi(row.TextString()))});

    if (const auto *pick = dynamic_cast<const TPropGridTextPickRow *>(&row)) {
        flag("DropDownListStyle", pick->DropDownListStyle(), false);
        // CanDeleteText defaults to true, so only false is written.
        flag("CanDeleteText", pick->CanDeleteText(), true);
        if (!pick->Items().isEmpty()) {
            V list;
            list.Type = T::vaList;
            for (const QString &item : pick->Items())
                list.List.append(V::String(Ansi(item)));
            props.append({"Items.Strings", list});
        }
    } else if (const auto *spin = dynamic_cast<const TPropGridTextSpinRow *>(&row)) {
        // Spin limits and check values are written for every spin or check row, even when they
        // equal a new row's values.
        props.append({"MinValue", V::Float(spin->MinValue())});
        props.append({"MaxValue", V::Float(spin->MaxValue())});
        props.append({"Increment", V::Float(spin->Increment())});
    } else if (const auto *check = dynamic_cast<const TPropGridTextCheckRow *>(&row)) {
        props.append({"ValueChecked", V::String(Ansi(check->ValueChecked()))});
        props.append({"ValueUnchecked", V::String(Ansi(check->ValueUnchecked()))});
    } else if (const auto *button = dynamic_cast<const TPropGridTextButtonRow *>(&row)) {
        // A button row with no buttons writes no Buttons property; a row made by ColorRow has one
        // empty button and writes a one-item collection with no properties.
        if (button->ButtonCount() > 0) {
            V buttons;
            buttons.Type = T::vaCollection;
            for (const TStoredProperties &item : button->Buttons())
                buttons.Collection.append(ItemProperties(item));
            props.append({"Buttons", buttons});
        }
        flag("HideEditCursor", button->HideEditCursor(), false);
    } else if (graphic) {
        if (!graphic->PopupToolBarButtons().isEmpty()) {
            V set;
            set.Type = T::vaSet;
            for (const QString &m : graphic->PopupToolBarButtons())
                set.Set.append(m.toLatin1());
            props.append({"PopupToolBar.Buttons", set});
        }
        text("PopupToolBar.CustomButtonCaption", graphic->PopupToolBarCustomButtonCaption());
    }
    return props;
}

// Little-endian, with the low byte first: 1 is written as 01 00 00 00 and -1 as four FF bytes.
void PutInt32(QByteArray &out, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
}

// Walks the file once with a single position shared by the four-byte counts and the component
// streams, so reads must come in file order; it refers to the caller's bytes, which must outlive
// it.
class TFileReader
{
public:
    explicit TFileReader(const QByteArray &data) : FData(data) {}
    qsizetype Left() const { return FData.size() - FPos; }
    int32_t Int32(const char *what)
    {
        // A short read fails with what was being read, for example "it ends before its row count".
        if (Left() < 4)
            Fail(QStringLiteral("it ends before its %1").arg(QLatin1String(what)));
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(static_cast<uint8_t>(FData[FPos + i])) << (8 * i);
        FPos += 4;
        return static_cast<int32_t>(v);
    }
    TStreamComponent Component()
    {
        try {
            return ReadComponent(FData, FPos);
        } catch (const EComponentStreamError &e) {
            Fail(QString::fromUtf8(e.what()));
        }
    }

private:
    const QByteArray &FData;
    qsizetype FPos = 0;
};

// The least a row takes in a file: its level and "TPF0", a one-letter class, an empty name and
// the two closing zeros. Counts are held against it before anything is made for them.
constexpr qsizetype MinRowBytes = 4 + 4 + 2 + 1 + 2;
// The editor's rows nest four deep; far deeper trees would only make every walk over them slow.
constexpr int32_t MaxRowLevel = 32;

void ReadGrid(TFileReader &in, TPropGridModel &grid, int page)
{
    const int32_t rowCount = in.Int32("row count");
    // The count is checked against the bytes left before any row is made: 100 rows need at least
    // 1300 bytes, and the product is taken in 64 bits so a huge count cannot overflow.
    if (rowCount < 0 || int64_t(rowCount) * MinRowBytes > in.Left())
        Fail(QStringLiteral("page %1 claims %2 rows").arg(page).arg(rowCount));
    TPropGridTextRow *previous = nullptr;
    for (int32_t i = 0; i < rowCount; ++i) {
        const int32_t level = in.Int32("row level");
        if (level < 0 || level > MaxRowLevel)
            Fail(QStringLiteral("a row of page %1 has the level %2").arg(page).arg(level));
        std::unique_ptr<TPropGridTextRow> row = RowFromComponent(in.Component());
        // The parent is found by walking up from the previous row until a lower level appears:
        // after rows at levels 0, 1 and 2, a row at level 1 climbs past the level 2 and level 1
        // rows and lands under the level 0 row; with no such row it goes to the top.
        TPropGridTextRow *parent = previous;
        while (parent && parent->Level() >= level)
            parent = parent->Parent();
        const QString name = row->Name();
        // AddRow returns null for a name already in the grid, so duplicate names fail the file;
        // the name is copied first because the row is moved away.
        TPropGridTextRow *added = grid.AddRow(std::move(row), parent);
        if (!added)
            Fail(QStringLiteral("the name %1 is used twice").arg(name));
        previous = added;
    }
}

} // namespace

// Builds one row's component: the known properties in KnownProperties' order, each followed
// straight away by the kept extras that came after it when the row was read.
TStreamComponent RowToComponent(const TPropGridTextRow &row)
{
    TStreamComponent c;
    // The class name is written as Latin-1, while the row name goes through Windows-1252.
    c.ClassName = row.ClassName().toLatin1();
    c.Name = Ansi(row.Name());
    const TStreamProperties known = KnownProperties(row);

    struct TExtra
    {
        QByteArray Name;
        TStreamValue Value;
        bool Written = false;
    };
    std::vector<TExtra> extras;
    std::multimap<QByteArray, size_t> byAnchor;
    // Each extra is indexed by the name of the property before it; several extras may share one
    // anchor, and the multimap keeps them in the order they were read.
    for (const TStoredProperty &p : row.ExtraProperties()) {
        const QVariantList stored = p.second.toList();
        if (stored.size() != 2)
            continue;
        byAnchor.emplace(stored[1].toString().toLatin1(), extras.size());
        extras.push_back({p.first.toLatin1(), ValueFromBytes(stored[0].toByteArray())});
    }
    // Each written property is followed by the extras that followed it when the row was read (and
    // those by theirs). A stack, not recursion: a file may chain any number of them.
    std::vector<size_t> pending;
    // Takes every unwritten extra anchored to the name, marks it written and pushes it in reverse
    // so the stack pops them in read order; erasing the anchor stops a later property of the same
    // name from queueing them again.
    auto queueFollowers = [&](const QByteArray &name) {
        auto [from, to] = byAnchor.equal_range(name);
        std::vector<size_t> found;
        for (auto it = from; it != to; ++it)
            if (!extras[it->second].Written)
                found.push_back(it->second);
        byAnchor.erase(name);
        for (auto it = found.rbegin(); it != found.rend(); ++it) {
            extras[*it].Written = true;
            pending.push_back(*it);
        }
    };
    // Each popped extra is written and then its own followers are queued, so known A, then X read
    // after A, then Y read after X comes out as A X Y.
    auto drain = [&] {
        while (!pending.empty()) {
            const TExtra &e = extras[pending.back()];
            pending.pop_back();
            c.Properties.append({e.Name, e.Value});
            queueFollowers(e.Name);
        }
    };
    // Extras with an empty anchor came first in the file and are written before any known
    // property.
    queueFollowers(QByteArray());
    drain();
    for (const TStreamProperty &p : known) {
        c.Properties.append(p);
        queueFollowers(p.Name);
        drain();
    }
    // For example, an extra that followed a property now left out because it equals its default is
    // appended here, in read order, with its own followers after it.
    for (size_t i = 0; i < extras.size(); ++i) // their predecessor is no longer written
        if (!extras[i].Written) {
            extras[i].Written = true;
            pending.push_back(i);
            drain();
        }
    return c;
}

// Unknown classes fail the file; for known ones each property is either applied or, when
// ApplyKnown returns false, kept with the name of the property read just before it, whether that
// one was applied or kept.
std::unique_ptr<TPropGridTextRow> RowFromComponent(const TStreamComponent &component)
{
    const QString className = QString::fromLatin1(component.ClassName);
    std::unique_ptr<TPropGridTextRow> row = CreateRowByClassName(className);
    if (!row)
        Fail("a row of the unknown class " + className);
    row->SetName(FromAnsi(component.Name));
    TStoredProperties extras;
    QByteArray previous;
    for (const TStreamProperty &p : component.Properties) {
        if (!ApplyKnown(*row, p))
            extras.append(StoredExtra(p.Name, p.Value, previous));
        previous = p.Name;
    }
    row->SetExtraProperties(extras);
    return row;
}

// Writes the row count, then each row's level and component in AllRows order; ReadGrid rebuilds
// the tree from these levels alone and relies on each parent coming before its children.
void InspectorSaveToStream(const TPropGridModel &grid, QByteArray &out)
{
    const std::vector<TPropGridTextRow *> rows = grid.AllRows();
    PutInt32(out, static_cast<int32_t>(rows.size()));
    for (const TPropGridTextRow *row : rows) {
        PutInt32(out, row->Level());
        out.append(WriteComponent(RowToComponent(*row)));
    }
}

// The page count comes first, then each page's rows back to back with no separator;
// LoadDesignFromBytes reads page 0 as the base grid.
QByteArray SaveDesignToBytes(const TDesign &design)
{
    QByteArray out;
    PutInt32(out, design.PageCount());
    for (int i = 0; i < design.PageCount(); ++i)
        InspectorSaveToStream(*design.Grid(i), out);
    return out;
}

namespace {

using namespace BaseHandlers;
// FixUpRow gives every check row this toggle handler; FixUpBasePage then replaces it on some base
// rows.
constexpr const char *CheckToggleClick = "GeneralCheckBoxRowToggleClick";

bool Contains(const QString &lowerName, const char *part)
{
    return lowerName.contains(QLatin1String(part));
}

void FixUpRow(TPropGridTextRow &row, const TProjectLoadOptions &options)
{
    // Rows are matched by parts of their lower-cased names, so any row whose name contains color,
    // font_name or attributes_style is changed.
    const QString name = row.Name().toLower();
    if (auto *button = dynamic_cast<TPropGridTextButtonRow *>(&row); button && Contains(name, "color")) {
        if (button->TextString().compare(QLatin1String("$ffffffff"), Qt::CaseInsensitive) == 0)
            button->SetTextString(QStringLiteral("clblack"));
        button->SetHideEditCursor(true);
        button->SetOnDrawValue(ColorDrawValue);
        button->SetOnEditButtonClick(ColorEditButtonClick);
    }
    if (auto *pick = dynamic_cast<TPropGridTextPickRow *>(&row)) {
        // Font pick rows take the caller's screen fonts in place of the list saved in the file,
        // unless the caller's list is empty.
        if (Contains(name, "font_name") && !options.ScreenFonts.isEmpty())
            pick->SetItems(options.ScreenFonts);
        QStringList items = pick->Items();
        // Older files list Raised before Recessed; the values are read by position.
        if (Contains(name, "attributes_style") && items.size() > 2 && items[1] == QLatin1String("Raised")) {
            // Moving item 1 to position 2 turns Normal, Raised, Recessed, Shadowed into Normal,
            // Recessed, Raised, Shadowed, the order TextStyleList reads.
            items.move(1, 2);
            pick->SetItems(items);
        }
        pick->SetOnCloseUp(GeneralPickRowCloseUp);
    }
    // Only a stored minimum of exactly -1 triggers this; any other stored range is kept.
    if (auto *spin = dynamic_cast<TPropGridTextSpinRow *>(&row); spin && spin->MinValue() == -1) {
        spin->SetMinValue(0);
        spin->SetMaxValue(1500);
    }
    if (auto *check = dynamic_cast<TPropGridTextCheckRow *>(&row))
        check->SetOnToggleClick(CheckToggleClick);
    // Category rows from the file get the same caption drawing as rows made by Category.
    if (row.IsCategory())
        row.SetOnDrawCaption(CategoryDrawCaption);
}

// A null row is ignored, so callers can pass a lookup that found nothing; the edit-button handler
// is set only when the row is a button row.
void SetColorHandlers(TPropGridTextRow *row)
{
    if (!row)
        return;
    row->SetOnDrawValue(ColorDrawValue);
    if (auto *button = dynamic_cast<TPropGridTextButtonRow *>(row))
        button->SetOnEditButtonClick(ColorEditButtonClick);
}

std::unique_ptr<TPropGridTextRow> Category(const char *name, const char *caption)
{
    auto row = std::make_unique<TPropGridTextRow>();
    row->SetName(name);
    row->SetCaption(caption);
    row->SetIsCategory(true);
    row->SetOnDrawCaption(CategoryDrawCaption);
    return row;
}

std::unique_ptr<TPropGridTextRow> TextRow(const char *name, const char *caption)
{
    auto row = std::make_unique<TPropGridTextRow>();
    row->SetName(name);
    row->SetCaption(caption);
    return row;
}

std::unique_ptr<TPropGridTextSpinRow> SpinRow(const QString &name, const char *caption, const char *value,
                                              double min, double max, const char *validate)
{
    auto row = std::make_unique<TPropGridTextSpinRow>();
    row->SetName(name);
    row->SetCaption(caption);
    row->SetTextString(value);
    row->SetMinValue(min);
    row->SetMaxValue(max);
    // A null validate leaves the row without a validate handler.
    if (validate)
        row->SetOnValidate(validate);
    return row;
}

std::unique_ptr<TPropGridTextButtonRow> ColorRow(const char *name, const char *caption, const char *value)
{
    auto row = std::make_unique<TPropGridTextButtonRow>();
    row->SetName(name);
    row->SetCaption(caption);
    row->SetTextString(value);
    // One button with no properties gives the row its edit button.
    row->SetButtons({TStoredProperties{}});
    row->SetHideEditCursor(true);
    SetColorHandlers(row.get());
    return row;
}

std::unique_ptr<TPropGridTextPickRow> PickRow(const char *name, const char *caption, const QStringList &items)
{
    auto row = std::make_unique<TPropGridTextPickRow>();
    row->SetName(name);
    row->SetCaption(caption);
    row->SetItems(items);
    // The first item is the start value; an empty list gives an empty text.
    row->SetTextString(items.value(0));
    row->SetDropDownListStyle(true);
    row->SetCanDeleteText(false);
    row->SetOnCloseUp(GeneralPickRowCloseUp);
    return row;
}

void AddChecked(TPropGridModel &grid, std::unique_ptr<TPropGridTextRow> row, TPropGridTextRow *parent,
                int index)
{
    const QString name = row->Name();
    // A negative index appends under the parent and any other index inserts there; a null result
    // from either, as for a name already in use, fails the file.
    if (!(index < 0 ? grid.AddRow(std::move(row), parent) : grid.InsertRow(index, std::move(row), parent)))
        Fail("the name " + name + " is used twice");
}

// Returns the index of the first top-level category, or the top count when there is none, so an
// insert there goes before every category, or at the end.
int FirstTopCategory(const TPropGridModel &grid)
{
    for (int i = 0; i < grid.TopCount(); ++i)
        if (grid.TopRow(i)->IsCategory())
            return i;
    return grid.TopCount();
}

// Creates a missing row: under its category when that exists, or before the first category.
void Ensure(TPropGridModel &grid, const char *name, const char *parentName,
            const std::function<std::unique_ptr<TPropGridTextRow>()> &make)
{
    // An existing row of that name is left as it is, and when a parentName is given but that row
    // is missing, nothing is created.
    if (grid.RowByName(name))
        return;
    if (parentName) {
        if (TPropGridTextRow *parent = grid.RowByName(parentName))
            AddChecked(grid, make(), parent, -1);
        return;
    }
    AddChecked(grid, make(), nullptr, FirstTopCategory(grid));
}

void SetLayoutOnLoad(TPropGridModel &grid)
{
    // Top-level categories open, every group inside them closed.
    for (TPropGridTextRow *row : grid.AllRows())
        row->SetExpanded(row->Parent() == nullptr);
}

} // namespace

// Brings a loaded base page up to the current editor: it names the grid, wires handlers by row
// name, and creates the rows and categories that older files lack. Rows that are found only get
// handlers and captions; missing ones are built with their defaults.
void FixUpBasePage(TDesignPage &page)
{
    page.SetCaption(QStringLiteral("Banner"));
    TPropGridModel &g = *page.Grid();
    // A false result from SetName, when a row already has the base grid's name, fails the load.
    if (!g.SetName(QString::fromLatin1(TDesign::BaseGridName)))
        Fail(QStringLiteral("a row is named like the base grid"));
    auto row = [&](const char *name) { return g.RowByName(QString::fromLatin1(name)); };
    auto pick = [&](const char *name) {
        return g.RowByNameAs<TPropGridTextPickRow>(QString::fromLatin1(name));
    };
    auto check = [&](const char *name) {
        return g.RowByNameAs<TPropGridTextCheckRow>(QString::fromLatin1(name));
    };
    // The setter runs only when the lookup found a row, so absent rows are skipped.
    auto set = [](TPropGridTextRow *r, auto setter) {
        if (r)
            setter(*r);
    };

    if (auto *shape = pick("Btn_Shape"))
        shape->SetOnCloseUp(QStringLiteral("Btn_ShapeCloseUp"));
    for (const char *n : {"Btn_Height", "Btn_Width"})
        set(row(n), [](TPropGridTextRow &r) { r.SetOnValidate(ValueValidate); });
    if (auto *direction = pick("Btn_Gradient_Direction")) {
        // The gradient direction items are always replaced by the current table, whatever the file
        // listed, so the stored positions read as GradientDirectionList says.
        direction->SetItems(GradientDirectionList().Items());
        direction->SetOnCloseUp(GeneralPickRowCloseUp);
    }
    for (const char *n :
         {"Btn_BackgroundColor", "Btn_Fill_StartingColor", "Btn_Fill_EndingColor", "Btn_Outline_Color"})
        SetColorHandlers(row(n));
    if (auto *style = pick("Btn_Fill_Style"))
        style->SetOnCloseUp(GeneralPickRowCloseUp);
    if (auto *fill = dynamic_cast<TPropGridTextGraphicRow *>(row("Btn_Fill_Image"))) {
        fill->SetOnCustomClick(FillImageCustomClick);
        fill->SetOnValidate(FillImageValidate);
    }

    set(row("Btn_Fill_Image"), [](TPropGridTextRow &r) { r.SetCaption(QStringLiteral("Fill Image")); });
    // An existing tiled row only gets a new caption and handler; a missing one is created under
    // Btn_Fill_Info, ticked, and only if that category exists.
    if (auto *tiled = check("Btn_Fill_Image_Tiled")) {
        tiled->SetCaption(QStringLiteral("Tile Fill Image"));
        tiled->SetOnToggleClick(FillImageTiledToggleClick);
    } else
        Ensure(g, "Btn_Fill_Image_Tiled", "Btn_Fill_Info", [] {
            auto r = std::make_unique<TPropGridTextCheckRow>();
            r->SetName(QStringLiteral("Btn_Fill_Image_Tiled"));
            r->SetCaption(QStringLiteral("Fill Image Tiled"));
            r->SetTextString(QStringLiteral("True"));
            r->SetOnToggleClick(FillImageTiledToggleClick);
            return r;
        });
    if (auto *width = row("Btn_Outline_Width"))
        width->SetOnValidate(ValueValidate);
    else
        Ensure(g, "Btn_Outline_Width", "Btn_Outline_Info", [] {
            return SpinRow(QStringLiteral("Btn_Outline_Width"), "Width", "1", 0, 0, ValueValidate);
        });
    // The handlers are set before Ensure, so an existing row gets them and a created row has them
    // from ColorRow.
    SetColorHandlers(row("Btn_Fill_HighlightColor"));
    Ensure(g, "Btn_Fill_HighlightColor", "Btn_Fill_Info",
           [] { return ColorRow("Btn_Fill_HighlightColor", "Highlight Color", "clWhite"); });
    Ensure(g, "Btn_Highlight_Position", "Btn_Fill_Info", [] {
        return SpinRow(QStringLiteral("Btn_Highlight_Position"), "Highlight Position", "20", 0, 100,
                       ValueValidate);
    });
    // The mouseover category goes in at the fixed top index 9, unlike the other new categories,
    // which go before the first category; its gradient items come from the base's own direction
    // row when there is one.
    if (!row("Btn_MouseOver_Info")) {
        auto category = Category("Btn_MouseOver_Info", "Mouseover Info");
        // The raw pointer is taken before the move so children can be added under the category
        // once the grid owns it.
        TPropGridTextRow *parent = category.get();
        AddChecked(g, std::move(category), nullptr, 9);
        AddChecked(g, ColorRow("Btn_MouseOver_StartingColor", "Starting Color", "clblue"), parent, -1);
        AddChecked(g, ColorRow("Btn_MouseOver_EndingColor", "Ending Color", "clblack"), parent, -1);
        const auto *direction = pick("Btn_Gradient_Direction");
        AddChecked(g,
                   PickRow("Btn_MouseOver_Gradient_Direction", "Gradient Direction",
                           direction ? direction->Items() : GradientDirectionList().Items()),
                   parent, -1);
    }
    SetColorHandlers(row("Btn_MouseOver_HighlightColor"));
    Ensure(g, "Btn_MouseOver_HighlightColor", "Btn_MouseOver_Info",
           [] { return ColorRow("Btn_MouseOver_HighlightColor", "Highlight Color", "clWhite"); });
    if (!row("Btn_Image_Map_Info")) {
        auto category = Category("Btn_Image_Map_Info", "Image Map Info");
        TPropGridTextRow *parent = category.get();
        AddChecked(g, std::move(category), nullptr, FirstTopCategory(g));
        AddChecked(g, TextRow("Btn_Image_Map_URL", "Default URL"), parent, -1);
        AddChecked(g, TextRow("Btn_Image_Map_Name", "Map Name"), parent, -1);
        AddChecked(g, SpinRow(QStringLiteral("Btn_Image_Map_Border"), "Image Border", "0", 0, 10, nullptr),
                   parent, -1);
    }
    // A found row is recaptioned; a missing one goes before the first top-level category with its
    // older caption.
    if (auto *corner = row("Btn_RoundedCorner")) {
        corner->SetOnValidate(ValueValidate);
        corner->SetCaption(QStringLiteral("Rounded/Dog Ear"));
    } else
        Ensure(g, "Btn_RoundedCorner", nullptr, [] {
            return SpinRow(QStringLiteral("Btn_RoundedCorner"), "Rounded Corner", "10", 0, 0, ValueValidate);
        });
    if (auto *depth = row("Btn_Glass_Depth"))
        depth->SetOnValidate(ValueValidate);
    else
        Ensure(g, "Btn_Glass_Depth", nullptr, [] {
            return SpinRow(QStringLiteral("Btn_Glass_Depth"), "Glass Refraction", "10", 0, 0, ValueValidate);
        });
    if (auto *glass = pick("Btn_Glass_Direction"))
        glass->SetOnCloseUp(GeneralPickRowCloseUp);
    else
        Ensure(g, "Btn_Glass_Direction", nullptr, [] {
            // The created row lists the same two texts as GlassDirectionList and starts on
            // Top/Down.
            return PickRow("Btn_Glass_Direction", "Glass Glare Direction", {"Top/Down", "Bottom/Up"});
        });
    if (auto *background = dynamic_cast<TPropGridTextButtonRow *>(row("Btn_BackgroundImage")))
        background->SetOnEditButtonClick(BackgroundImageEditButtonClick);
    else
        Ensure(g, "Btn_BackgroundImage", nullptr, [] {
            auto r = std::make_unique<TPropGridTextButtonRow>();
            r->SetName(QStringLiteral("Btn_BackgroundImage"));
            r->SetCaption(QStringLiteral("Background Image"));
            r->SetButtons({TStoredProperties{}});
            r->SetOnEditButtonClick(BackgroundImageEditButtonClick);
            return r;
        });
    // The GIF category and its three children are added only when the category is missing; a child
    // missing under an existing category is not added here.
    if (!row("Btn_GIF_Info")) {
        auto category = Category("Btn_GIF_Info", "GIF Info");
        TPropGridTextRow *parent = category.get();
        AddChecked(g, std::move(category), nullptr, FirstTopCategory(g));
        auto transparent = std::make_unique<TPropGridTextCheckRow>();
        transparent->SetName(QStringLiteral("Btn_GIF_Transparent"));
        transparent->SetCaption(QStringLiteral("Make Transparent"));
        transparent->SetTextString(QStringLiteral("False"));
        transparent->SetOnToggleClick(CheckToggleClick);
        AddChecked(g, std::move(transparent), parent, -1);
        AddChecked(g,
                   PickRow("Btn_GIF_ColorOption", "Use Color From",
                           {"Lower Left Pixel", "Specified Color", "Background Color"}),
                   parent, -1);
        AddChecked(g, ColorRow("Btn_GIF_TransparencyColor", "Transparency Color", "clgray"), parent, -1);
    }

    // The remaining base rows only get handlers when they are present; none is created.
    if (auto *outline = check("Btn_Outline_Draw"))
        outline->SetOnToggleClick(OutlineDrawToggleClick);
    if (auto *p = pick("Btn_Shadow_Direction"))
        p->SetOnCloseUp(QStringLiteral("Btn_Shadow_DirectionCloseUp"));
    SetColorHandlers(row("Btn_Shadow_Color"));
    for (const char *n : {"Btn_Shadow_Depth", "Btn_Bevel_Height"})
        set(row(n), [](TPropGridTextRow &r) { r.SetOnValidate(ValueValidate); });
    if (auto *p = pick("Btn_Shadow_Style"))
        p->SetOnCloseUp(QStringLiteral("Btn_Shadow_StyleCloseUp"));
    if (auto *c = check("Btn_Shadow_Outline"))
        c->SetOnToggleClick(ShadowOutlineToggleClick);
    if (auto *p = pick("Btn_Bevel_LightingDirection"))
        p->SetOnCloseUp(QStringLiteral("Btn_Bevel_LightingDirectionCloseUp"));
    if (auto *c = check("Btn_Bevel_Blur"))
        c->SetOnToggleClick(BevelBlurToggleClick);
}

// For each top-level row of a frame, adds an Image Map URL child unless a row of that name exists,
// skipping animation groups, and adds a 0 to 255 translucent spin in steps of 10 under rows named
// Button_Graphic_.
void AddRowsForNewVersions(TPropGridModel &grid, const TDesign &design)
{
    // Collect first: the loop adds children, never top-level rows, but names are looked up design-wide.
    std::vector<TPropGridTextRow *> tops;
    for (int i = 0; i < grid.TopCount(); ++i)
        tops.push_back(grid.TopRow(i));
    for (TPropGridTextRow *top : tops) {
        const QString n = top->Name();
        // FindRow searches the whole design, not only this grid, so a row of that name on any page
        // counts as present.
        if (!n.contains(QLatin1String("Animation_Properties_")) && !design.FindRow(n + "_Image_Map_URL")) {
            auto url = std::make_unique<TPropGridTextRow>();
            url->SetName(n + "_Image_Map_URL");
            url->SetCaption(QStringLiteral("Image Map URL"));
            AddChecked(grid, std::move(url), top, -1);
        }
        if (n.startsWith(QLatin1String("Button_Graphic_")) && !design.FindRow(n + "_Translucent")) {
            auto translucent = SpinRow(n + "_Translucent", "Translucent", "255", 0, 255, nullptr);
            translucent->SetIncrement(10);
            AddChecked(grid, std::move(translucent), top, -1);
        }
    }
}

// Pages are read in order: page 0 becomes the base grid and each later page a frame. Each grid is
// read, fixed up and given its handlers between BeginUpdate and EndUpdate, and any bytes left
// after the last page fail the load.
std::unique_ptr<TDesign> LoadDesignFromBytes(const QByteArray &bytes, const TProjectLoadOptions &options)
{
    TFileReader in(bytes);
    const int32_t pageCount = in.Int32("page count");
    // Each page takes at least its four-byte row count, so 10 pages need 40 bytes left; fewer than
    // two pages is a base without a frame.
    if (pageCount < 0 || int64_t(pageCount) * 4 > in.Left())
        Fail(QStringLiteral("it claims %1 pages").arg(pageCount));
    if (pageCount < 2)
        Fail(QStringLiteral("it holds no frame"));
    auto design = std::make_unique<TDesign>(false);
    for (int i = 0; i < pageCount; ++i) {
        TDesignPage *page = nullptr;
        if (i == 0)
            page =
                design->AddPage(QStringLiteral("Banner"),
                                std::make_unique<TPropGridModel>(QString::fromLatin1(TDesign::BaseGridName)));
        else
            page = design->AddFramePage();
        // A null page, when a row name clashes with the page's grid name, fails the load.
        if (!page)
            Fail(QStringLiteral("a row is named like a page's grid"));
        TPropGridModel &grid = *page->Grid();
        grid.BeginUpdate();
        ReadGrid(in, grid, i);
        // FixUpRow runs on every row before the page fixes, so the page code finds font lists and
        // handlers already set and can override them.
        for (TPropGridTextRow *row : grid.AllRows())
            FixUpRow(*row, options);
        if (i == 0)
            FixUpBasePage(*page);
        else
            AddRowsForNewVersions(grid, *design);
        grid.SetOnEdited(QString::fromLatin1(GridEdited));
        SetLayoutOnLoad(grid);
        grid.EndUpdate();
        // Frames are captioned by their position: page 1 is Frame 1.
        if (i > 0)
            page->SetCaption(QStringLiteral("Frame %1").arg(i));
    }
    if (in.Left() != 0)
        Fail(QStringLiteral("%1 bytes follow its last page").arg(in.Left()));
    return design;
}

// The largest content a project sensibly holds is a few picture rows at the program's picture limit:
// a 24-bit BMP of MaxPicturePixels = 2^26 pixels is 3 x 64 MiB = 192 MiB (and a 54-byte header), and
// four of them (a fill and three picture objects) are 768 MiB. All the other rows of even a large
// design stay far below 64 MiB: a row is a few hundred bytes, a font pick row with a few hundred
// screen fonts about 8 KiB, so 100 frames of 20 objects of ~30 rows come to about 30 MiB.
// 768 MiB + 64 MiB = 832 MiB; a larger file is no design of ours and is refused before a byte of it
// is read.
const qint64 MaxProjectFileSize = 4 * MaxPicturePixels * 3 + (qint64(64) << 20);

// Opens a regular file, refuses it by its size and its first four bytes before reading, then reads
// it whole and parses it; every error carries the file name with native separators.
std::unique_ptr<TDesign> LoadDesignFromFile(const QString &fileName, const TProjectLoadOptions &options)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    QFile file;
    if (const QString error = OpenRegularFile(file, fileName); !error.isEmpty())
        throw EProjectError(error.toStdString());
    const qint64 size = file.size();
    if (size > MaxProjectFileSize)
        throw EProjectError(QStringLiteral("%1 is too large to be a project (%2 bytes)").arg(shown).arg(size).toStdString());
    // The page count tells a file that is no project before the rest is read: a file of holes
    // reads as zeros, a count of no pages.
    char head[4] = {};
    // A file shorter than four bytes skips this check and fails later, when the page count cannot
    // be read.
    if (file.peek(head, 4) == 4) {
        // The same little-endian order as TFileReader: the bytes 02 00 00 00 give 2 pages.
        const int32_t pageCount = int32_t(uint32_t(uint8_t(head[0])) | uint32_t(uint8_t(head[1])) << 8 |
                                          uint32_t(uint8_t(head[2])) << 16 | uint32_t(uint8_t(head[3])) << 24);
        if (pageCount < 2)
            throw EProjectError(
                (shown + QStringLiteral("\n\nThe project file is damaged: it holds no frame")).toStdString());
    }
    QByteArray bytes;
    bytes.resize(size);
    // An empty file reads nothing and goes on to the parser, which fails it for lacking a page
    // count.
    const qint64 got = size > 0 ? file.read(bytes.data(), size) : 0;
    if (got != size)
        throw EProjectError(QStringLiteral("Cannot read %1").arg(shown).toStdString());
    try {
        // Parse errors already say the file is damaged and only get the name put in front; any
        // other standard exception is reworded as unreadable.
        return LoadDesignFromBytes(bytes, options);
    } catch (const EProjectError &e) {
        throw EProjectError((shown + QStringLiteral("\n\n") + QString::fromUtf8(e.what())).toStdString());
    } catch (const std::exception &e) {
        // Whatever else goes wrong while the file is read is told with the file's name too.
        throw EProjectError(
            (shown + QStringLiteral("\n\nThe project file cannot be read: ") + QString::fromUtf8(e.what()))
                .toStdString());
    }
}

// Both files are written in full and only then committed, so a failed open or write of either
// throws before any target is replaced.
void SaveProjectFiles(const QString &fileName, const QByteArray &project, const QByteArray &previewBmp)
{
    QSaveFile file(fileName);
    // The preview's name is the project's file name with .bmp appended, as in x.ban.bmp.
    QSaveFile preview(fileName + ".bmp");
    const auto failed = [](const QSaveFile &f, const QString &why) {
        return EProjectError(("Cannot save " + f.fileName() + ": " + why).toStdString());
    };
    // Unbuffered, so that a full disk is found by the write, which can tell it.
    const auto write = [&](QSaveFile &f, const QByteArray &bytes) {
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            throw failed(f, f.errorString());
        if (const QString why = WriteWhole(f, bytes); !why.isEmpty())
            throw failed(f, why);
    };
    write(file, project);
    write(preview, previewBmp);
    if (!file.commit())
        throw failed(file, file.errorString());
    if (!preview.commit())
        throw failed(preview, preview.errorString());
}

QString ProjectCaption(const QString &fileName)
{
    return QStringLiteral("Tessarine: ") + QFileInfo(fileName).fileName();
}

// Opening the preview name.ban.bmp gives name.ban by dropping the last four characters; .bmp in
// any case counts.
QString ProjectNameFromOpenedFile(const QString &fileName)
{
    if (fileName.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
        return fileName.left(fileName.size() - 4);
    return fileName;
}

QString ProjectNameForSave(const QString &fileName)
{
    // The extension is what follows the last dot of the file's own name.
    const int slash = static_cast<int>(fileName.lastIndexOf(QLatin1Char('/')));
    const int dot = static_cast<int>(fileName.lastIndexOf(QLatin1Char('.')));
    const QString stem = dot > slash ? fileName.left(dot) : fileName;
    return stem + QStringLiteral(".ban");
}
