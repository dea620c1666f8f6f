/*
 * Shows the rows of RAB100 by code with an edit page, and hands saving and deleting to the rule
 * functions. The constructor describes the fields to the base form and then opens the list; the
 * two overrides pass the boxes or the id on together with the form's connection.
 */
#include "Rab100_01.h"

#include "corekit/core/FormRegistry.h"

#include <QtWidgets/QLineEdit>

VE_REGISTER_FORM(TRab100_01Form);

using namespace rab;

TRab100_01Form::TRab100_01Form(QWidget *parent) : RecordListForm(QStringLiteral("RAB100"), parent)
{
    setObjectName(QStringLiteral("Rab100_01Form"));
    // Names the key column of the list.
    m_keyField = QStringLiteral("R100_001");
    setListColumns({{"R100_002", "RAB10001002", 90},
                    {"R100_003", "RAB10001003", 160},
                    {"R100_004", "RAB10001004", 200},
                    {"R100_005", "RAB10001005", 80, Qt::AlignRight},
                    {"R100_006", "RAB10001006", 110},
                    {"R100_007", "RAB10001007", 200}});
    // The same caption ids appear in the list columns, these edit rows and the report variables,
    // so a changed field has to be changed in all three.
    edtCode = addRow("RAB10001002", makeText("edtCode", 10), "R100_002", true);
    edtDescription = addRow("RAB10001003", makeText("edtDescription", 20), "R100_003", true);
    edtAddress = addRow("RAB10001004", makeText("edtAddress", 30), "R100_004");
    edtRooms = addRow("RAB10001005", makeInteger("edtRooms"), "R100_005", true);
    edtPhone = addRow("RAB10001006", makeText("edtPhone", 20), "R100_006");
    edtRemark = addRow("RAB10001007", makeText("edtRemark", 30), "R100_007");
    m_reportVariables = {{"R100_002", "RAB10001002"}, {"R100_003", "RAB10001003"}, {"R100_004", "RAB10001004"},
                         {"R100_005", "RAB10001005"}, {"R100_006", "RAB10001006"}, {"R100_007", "RAB10001007"}};
    SetInterface();
    runAction([this] { openList(QStringLiteral("select * from RAB100 order by R100_002")); });
}

SaveResult TRab100_01Form::saveRecord()
{
    // The values fill Dormitory by position. The number of rooms goes along as typed text, so
    // reading it as a number is left to saveDormitory().
    return saveDormitory(db(), Dormitory{editedId(), edtCode->text(), edtDescription->text(), edtAddress->text(),
                                         edtRooms->text(), edtPhone->text(), edtRemark->text()});
}

Problems TRab100_01Form::deleteRecord(qint64 id)
{
    return deleteDormitory(db(), id);
}
