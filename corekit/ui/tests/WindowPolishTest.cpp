// What every window gets as it shows: columns as wide as their captions
// unless sized on purpose, and a name for every input control.
#include "corekit/ui/WindowPolish.h"

#include "corekit/base/TextStore.h"
#include "corekit/testsupport/TestDb.h"

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableView>

#include <gtest/gtest.h>

namespace {

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

TEST(WindowPolish, ColumnsAreAsWideAsTheirCaptionsUnlessSizedOnPurpose)
{
    QStandardItemModel model(2, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("No"), QStringLiteral("Responsible employee"),
                                     QStringLiteral("Affects inventory")});
    QTableView view;
    view.setModel(&model);
    QHeaderView *h = view.horizontalHeader();
    for (int i = 0; i < 3; ++i)
        h->resizeSection(i, 30);
    view.resize(600, 300);
    view.show();
    settle();
    EXPECT_EQ(h->sectionSize(0), 30) << "a column wider than its caption keeps its width";
    EXPECT_GE(h->sectionSize(1), ck::captionWidth(h, 1));
    EXPECT_GT(ck::captionWidth(h, 1), 100);

    // A caption that changes later widens its column again.
    model.setHeaderData(0, Qt::Horizontal, QStringLiteral("Number of the employee"));
    settle();
    EXPECT_GE(h->sectionSize(0), ck::captionWidth(h, 0));

    // A column sized on purpose (by hand, or from a saved layout) keeps its width.
    ck::markColumnSized(h, 2);
    h->resizeSection(2, 40);
    model.setHeaderData(1, Qt::Horizontal, QStringLiteral("Responsible"));
    settle();
    EXPECT_EQ(h->sectionSize(2), 40);
}

TEST(WindowPolish, InputControlsAreNamedByTheirLabels)
{
    ck::test::RealTexts texts(ck::LangEnglish);
    ASSERT_TRUE(texts.isLoaded());
    QDialog d;
    auto *form = new QFormLayout(&d);
    auto *code = new QLineEdit(&d);
    code->setObjectName(QStringLiteral("T120_005"));
    form->addRow(QStringLiteral("&Colour:"), code);   // a label without buddy
    auto *type = new QComboBox(&d);
    auto *typeLabel = new QLabel(QStringLiteral("Type"), &d);
    typeLabel->setBuddy(type);
    form->addRow(typeLabel, type);
    // A range and a name beside its code: "Date [from] - [to]", "Item [code] [name]".
    auto *row = new QHBoxLayout;
    auto *dateLabel = new QLabel(QStringLiteral("Date"), &d);
    auto *from = new QLineEdit(&d);
    auto *to = new QLineEdit(&d);
    dateLabel->setBuddy(from);
    row->addWidget(dateLabel);
    row->addWidget(from);
    row->addWidget(new QLabel(QStringLiteral("-"), &d));
    row->addWidget(to);
    auto *item = new QLineEdit(&d);
    auto *itemName = new QLineEdit(&d);
    auto *itemLabel = new QLabel(QStringLiteral("Item"), &d);
    itemLabel->setBuddy(item);
    row->addWidget(itemLabel);
    row->addWidget(item);
    row->addWidget(itemName);
    form->addRow(row);
    auto *lone = new QLineEdit(&d);
    form->addRow(lone);
    d.show();
    settle();

    EXPECT_EQ(code->accessibleName(), QStringLiteral("Colour"));
    EXPECT_EQ(static_cast<QLabel *>(form->labelForField(code))->buddy(), code) << "the label became its buddy";
    EXPECT_EQ(type->accessibleName(), QStringLiteral("Type"));
    EXPECT_EQ(from->accessibleName(), QStringLiteral("Date"));
    EXPECT_EQ(to->accessibleName(), QStringLiteral("Date (to)"));
    EXPECT_EQ(itemName->accessibleName(), QStringLiteral("Item"));
    EXPECT_TRUE(lone->accessibleName().isEmpty());
}

} // namespace
