/*
 * Stores each name under its lower-case key together with its own spelling, the owning component
 * and, for rows, the row pointer. Register and RegisterRow both go through Add, and RegisterRow
 * uses the row itself as the component, so only that row can later unregister or rename it. Every
 * lookup passes the name through Key, so "Button_Text_3" and "button_text_3" are the same entry.
 */
#include "model/name_registry.h"

namespace {
QString Key(const QString &name)
{
    return name.toLower();
}
} // namespace

bool TNameRegistry::Add(const QString &name, const void *component, TPropGridTextRow *row)
{
    // Empty names succeed without being stored, which is why IsTaken reports them free.
    if (name.isEmpty())
        return true;
    const QString key = Key(name);
    auto it = FEntries.find(key);
    if (it != FEntries.end()) {
        // The same component may register again under any case; the first spelling is kept.
        if (it->Component != component)
            return false;
        // A null row never clears a row recorded earlier, so a later Register does not undo
        // RegisterRow.
        if (row)
            it->Row = row;
        return true;
    }
    FEntries.insert(key, TEntry{name, component, row});
    return true;
}

bool TNameRegistry::Register(const QString &name, const void *component)
{
    return Add(name, component, nullptr);
}

bool TNameRegistry::RegisterRow(const QString &name, TPropGridTextRow *row)
{
    return Add(name, row, row);
}

bool TNameRegistry::Unregister(const QString &name, const void *component)
{
    auto it = FEntries.find(Key(name));
    if (it == FEntries.end() || it->Component != component)
        return false;
    FEntries.erase(it);
    return true;
}

bool TNameRegistry::Rename(const QString &oldName, const QString &newName, const void *component)
{
    const QString oldKey = Key(oldName), newKey = Key(newName);
    auto old = FEntries.find(oldKey);
    // The row pointer moves only when the old entry belongs to this component.
    TPropGridTextRow *row = (old != FEntries.end() && old->Component == component) ? old->Row : nullptr;
    if (!newName.isEmpty()) {
        auto it = FEntries.find(newKey);
        if (it != FEntries.end() && it->Component != component)
            return false;
    }
    // Erasing before inserting lets a change of case alone (same key) store the new spelling.
    if (old != FEntries.end() && old->Component == component)
        FEntries.erase(old);
    // An empty new name just drops the component's old entry.
    if (!newName.isEmpty())
        FEntries.insert(newKey, TEntry{newName, component, row});
    return true;
}

bool TNameRegistry::IsTaken(const QString &name) const
{
    return !name.isEmpty() && FEntries.contains(Key(name));
}

const void *TNameRegistry::Find(const QString &name) const
{
    auto it = FEntries.constFind(Key(name));
    return it == FEntries.constEnd() ? nullptr : it->Component;
}

TPropGridTextRow *TNameRegistry::FindRow(const QString &name) const
{
    auto it = FEntries.constFind(Key(name));
    return it == FEntries.constEnd() ? nullptr : it->Row;
}

QString TNameRegistry::Spelling(const QString &name) const
{
    auto it = FEntries.constFind(Key(name));
    return it == FEntries.constEnd() ? QString() : it->Name;
}

int TNameRegistry::FirstFreeNumber(const QString &prefix) const
{
    // At most Count() names can be taken, so a free number is found within Count() + 1 tries.
    int n = 0;
    while (IsTaken(prefix + QString::number(n)))
        ++n;
    return n;
}

QString TNameRegistry::FirstFreeName(const QString &prefix) const
{
    return prefix + QString::number(FirstFreeNumber(prefix));
}
