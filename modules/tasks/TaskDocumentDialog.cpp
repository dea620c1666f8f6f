#include "TaskDocumentDialog.h"

#include "TaskNumbering.h"

#include "corekit/base/Connection.h"
#include "corekit/base/DbError.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>

namespace tas {

TaskDocumentDialog::TaskDocumentDialog(const QString &programCode, const QString &captionId, QWidget *parent)
    : TaskEntryDialog(programCode, parent)
{
    setWindowTitle(Commfun::GetDBString(captionId, 1));
}

QList<QLabel *> TaskDocumentDialog::addRows(std::initializer_list<Row> rows)
{
    QList<QLabel *> labels;
    for (const Row &r : rows) {
        labels << addRow(QString::fromLatin1(r.textId), r.editor);
        if (r.key)
            ck::markKeyField(labels.last());
    }
    return labels;
}

QLineEdit *TaskDocumentDialog::makeCodeBox()
{
    edtCode = makeText(this, 30, "edtCode");
    return edtCode;
}

QComboBox *TaskDocumentDialog::makeUnitBox()
{
    cbUnit = makeCombo(this, "cbUnit");
    cbUnit->addItems(unitTexts());
    return cbUnit;
}

void TaskDocumentDialog::openKey(const QString &key)
{
    FKey = key;
    runAction([this] {
        if (FKey.isEmpty())
            prepareNew();
        else
            loadRecord();
    });
}

void TaskDocumentDialog::prepareCode()
{
    m_autoCode = autoNumbering(db(), FProgramID);
    edtCode->clear();
    edtCode->setReadOnly(m_autoCode);
    edtCode->setPlaceholderText(m_autoCode ? Commfun::GetDBString(QStringLiteral("TAS00000004"), 1) : QString());
}

void TaskDocumentDialog::prepareUnit(const QVariant &unit)
{
    ck::Connection &c = db();
    const QString code = unit.isValid() && !unit.isNull() ? unit.toString() : Commfun::GetSysParams(c, QStringLiteral("TAS0001"));
    cbUnit->setCurrentIndex(qBound(0, code.toInt(), 3));
    cbUnit->setEnabled(Commfun::GetSysParams(c, QStringLiteral("TAS0005")) == QLatin1String("Y"));
}

void TaskDocumentDialog::showCode(const QVariant &code)
{
    edtCode->setText(code.toString());
    edtCode->setReadOnly(true);
}

void TaskDocumentDialog::rowMissing()
{
    Commfun::ShowMsg(QStringLiteral("TAS00000001"), 0);
    FKey.clear();
}

std::optional<ck::FieldProblem> TaskDocumentDialog::checkCode(const QString &keyField, const QString &emptyId,
                                                              const QString &takenId)
{
    if (m_autoCode || FMode != QLatin1String("ADD"))
        return std::nullopt;
    const QString code = edtCode->text().trimmed();
    if (code.isEmpty())
        return ck::FieldProblem{keyField, emptyId};
    if (db().exists(QStringLiteral("select 1 from %1 where %2=?").arg(FProgramID, keyField), {code}))
        return ck::FieldProblem{keyField, takenId};
    return std::nullopt;
}

QString TaskDocumentDialog::newCode(const QString &keyField)
{
    return m_autoCode ? nextNumber(db(), FProgramID, FProgramID, keyField) : edtCode->text().trimmed();
}

void TaskDocumentDialog::saveKey(const QString &code)
{
    FKey = code;
    edtCode->setText(code);
}

void TaskDocumentDialog::updateRow(const QString &sql, const QVariantList &values)
{
    if (db().exec(sql, values) != 1)
        throw ck::DbError::fromTextId(QStringLiteral("TAS00000001"));
}

QVariant TaskDocumentDialog::dateValue(const ck::DateEdit *edit)
{
    return edit->date().isNull() ? QVariant() : QVariant(edit->date().startOfDay());
}

QListWidget *makeCheckList(QWidget *parent, const char *name)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    return list;
}

QListWidgetItem *addCheckItem(QListWidget *list, const QString &text, const QVariant &id, bool checked)
{
    auto *item = new QListWidgetItem(text, list);
    item->setData(Qt::UserRole, id);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

void setCheckedIds(QListWidget *list, const QList<qint64> &ids)
{
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        item->setCheckState(ids.contains(item->data(Qt::UserRole).toLongLong()) ? Qt::Checked : Qt::Unchecked);
    }
}

QList<qint64> checkedIds(const QListWidget *list)
{
    QList<qint64> ids;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            ids.append(list->item(i)->data(Qt::UserRole).toLongLong());
    }
    return ids;
}

void fillCustomerBox(QComboBox *box)
{
    fillCombo(box, QStringLiteral("select O150_001,O150_002 || ' ' || coalesce(O150_003,'') from ORD150 "
                                  "order by O150_002"));
}

void fillProductBox(QComboBox *box)
{
    fillCombo(box, QStringLiteral("select I150_001,I150_002 || ' ' || coalesce(I150_003,'') from INV150 "
                                  "order by I150_002"),
              QStringLiteral(" "));
}

void fillEmployeeBox(QComboBox *box, const QString &firstText)
{
    fillCombo(box, QStringLiteral("select H150_001,H150_002 || ' ' || H150_003 from HRM150 order by H150_002"),
              firstText);
}

} // namespace tas
