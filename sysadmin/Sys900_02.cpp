/*
 * Builds a small modal dialog in which a numbering rule is put together as text. The grid lists
 * the tokens from autoCodeTokens() with their descriptions, and a double click on a row adds its
 * token to the end of the edit field, which can also be typed in directly. Nothing is stored here:
 * OK and Exit only set the dialog result, and the rule stays in Edit1 for the caller to read.
 */
#include "sysadmin/Sys900_02.h"

#include "corekit/data/AutoCode.h"
#include "sysadmin/AdminForms.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

using namespace ck;

TSys900_02Form::TSys900_02Form(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Sys900_02Form"));
    admin::setupDialog(this, QStringLiteral("SYS90002001"), QStringLiteral("SYS900"));
    Edit1 = new QLineEdit(this);
    Edit1->setMaxLength(50);
    dxDBGrid1 = new QTableWidget(0, 2, this);
    dxDBGrid1->setHorizontalHeaderLabels({admin::text(QStringLiteral("SYS90002005")),
                                          admin::text(QStringLiteral("SYS90002006"))});
    dxDBGrid1->verticalHeader()->hide();
    dxDBGrid1->horizontalHeader()->setStretchLastSection(true);
    dxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QStringList tokens = autoCodeTokens();
    dxDBGrid1->setRowCount(int(tokens.size()));
    // Descriptions are matched to tokens by position alone: token 0 takes text SYS90002011, token
    // 2 takes SYS90002013. A change in the order of autoCodeTokens() therefore needs the same
    // change in the texts.
    for (int i = 0; i < tokens.size(); ++i) {
        dxDBGrid1->setItem(i, 0, new QTableWidgetItem(tokens.at(i)));
        dxDBGrid1->setItem(i, 1, new QTableWidgetItem(admin::text(QStringLiteral("SYS900020%1").arg(11 + i))));
    }
    dxDBGrid1->setCurrentCell(0, 0);
    bbtnOk = new QPushButton(admin::text(QStringLiteral("SYS90002003")), this);
    bbtnExit = new QPushButton(admin::text(QStringLiteral("SYS90002004")), this);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(admin::label(QStringLiteral("SYS90002002"), Edit1, this));
    top->addWidget(Edit1);
    layout->addLayout(top);
    layout->addWidget(dxDBGrid1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbtnOk);
    buttons->addWidget(bbtnExit);
    layout->addLayout(buttons);
    resize(380, 340);

    connect(dxDBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { appendToken(row); });
    connect(bbtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TSys900_02Form::appendToken(int row)
{
    // item() returns null for a row outside the grid, so such a call leaves the rule unchanged.
    // The token goes after the existing text wherever the cursor is, and setText keeps the result
    // within the 50 characters set on Edit1.
    if (QTableWidgetItem *item = dxDBGrid1->item(row, 0))
        Edit1->setText(Edit1->text() + item->text());
}
