#include "model/prop_grid_model.h"
#include "widgets/prop_grid.h"
#include "widgets/prop_grid_editors.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every kind of row gets an editor of its own, which shows the row's value and takes a new one
// through the same two calls, whatever parts it is built of.
TEST(RowEditors, EachKindShowsAndTakesItsValue)
{
    TPropGrid grid;
    TPropGridModel model;
    struct Case
    {
        std::unique_ptr<TPropGridTextRow> Row;
        QByteArray Start;
        QByteArray Typed;
        QByteArray Taken; // what the editor then holds
        bool Typing;      // typing goes into a field
    };
    auto pick = [](bool fixed) {
        auto row = std::make_unique<TPropGridTextPickRow>();
        row->SetItems({"Solid", "Gradient"});
        row->SetDropDownListStyle(fixed);
        return row;
    };
    auto button = [](bool hideCursor) {
        auto row = std::make_unique<TPropGridTextButtonRow>();
        row->SetHideEditCursor(hideCursor);
        return row;
    };
    Case cases[] = {
        {std::make_unique<TPropGridTextRow>(), "abc", "xyz", "xyz", true},
        {std::make_unique<TPropGridTextSpinRow>(), "12", "40", "40", true},
        // A colour may be typed too; the grid refuses a text that names no colour.
        {button(true), "clRed", "clBlue", "clBlue", true},
        {button(false), "/tmp/a.bmp", "/tmp/b.bmp", "/tmp/b.bmp", true},
        {pick(false), "Solid", "Anything", "Anything", true},
        // A fixed list keeps a text it does not list until an item is chosen.
        {pick(true), "solid", "Gradient", "Gradient", false},
        {std::make_unique<TPropGridTextCheckRow>(), "", "True", "True", false},
        // A picture changes only through its tools.
        {std::make_unique<TPropGridTextGraphicRow>(), "", "BM", "", false},
    };
    int n = 0;
    for (Case &c : cases) {
        c.Row->SetName(QStringLiteral("Row%1").arg(n++));
        c.Row->SetText(c.Start);
        TPropGridTextRow *row = model.AddRow(std::move(c.Row));
        ASSERT_NE(row, nullptr);
        SCOPED_TRACE(row->ClassName().toStdString());
        std::unique_ptr<TRowEditor> editor(MakeRowEditor(grid, *row, Qt::white, nullptr));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->Text(), c.Start);
        EXPECT_EQ(editor->TypingField() != nullptr && !editor->TypingField()->isReadOnly(), c.Typing);
        editor->SetText(c.Typed);
        EXPECT_EQ(editor->Text(), c.Taken);
        EXPECT_EQ(editor->ToolBar() != nullptr, row->Kind() == TRowKind::rkGraphic);
    }
    TPropGridTextRow category;
    category.SetIsCategory(true);
    EXPECT_EQ(MakeRowEditor(grid, category, Qt::white, nullptr), nullptr);
}

} // namespace
