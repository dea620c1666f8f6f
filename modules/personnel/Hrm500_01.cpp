/*
 * Keeps the list of transfers and the page on which one is entered or changed. GetDataInfo copies
 * the current row of ADOQuery1 to the page, leaving a code box looks its code up, and
 * TableBeforePost gathers the boxes, saves through hrm::saveTransfer and reads the saved row back
 * into the list. The edit mode decides whether a save concerns a stored transfer: originalKey
 * gives its key in Update mode and nothing otherwise. The departments have to be loaded before
 * GetDataInfo selects one.
 */
#include "Hrm500_01.h"

#include "HrmForms.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/HrWidgets.h"
#include "corekit/ui/TreeList.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

VE_REGISTER_FORM(THrm500_01Form);

namespace {

// Shared by id500 and ReportGetValue, so the screen and the report take their captions from one
// set of texts.
const QString kPrefix500 = QStringLiteral("HRM50001");

QString id500(int n)
{
    return kPrefix500 + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

// An id of 0 stands for no department or post and gives an empty text without a query.
QString nameOf(ck::Connection &db, const QString &sql, qint64 id)
{
    return id ? db.value(sql, {id}).toString() : QString();
}

} // namespace

THrm500_01Form::THrm500_01Form(QWidget *parent) : TBas200_01Form(QStringLiteral("HRM500"), parent)
{
    setObjectName(QStringLiteral("Hrm500_01Form"));
    const QString day = QStringLiteral("yyyy-mm-dd");
    // In these names the suffix A marks the old department and post, B the new ones. GetDataInfo
    // relies on the same split.
    setListColumns({{"H150_002", id500(2), 105},
                    {"H150_003", id500(3), 100},
                    {"H500_002", id500(4), 105, {}, day},
                    {"H100_002A", id500(5), 110},
                    {"H120_002A", id500(7), 100},
                    {"H120_003A", id500(8), 100},
                    {"H100_002B", id500(6), 110},
                    {"H120_002B", id500(9), 100},
                    {"H120_003B", id500(10), 100},
                    {"H500_008", id500(11), 160}});

    Edit2 = new ck::CodeLookupBox(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(10);
    Edit2->setSource(ck::scopedEmployeeCodes(ck::EmployeeChoice::NotLeft), id500(2), id500(3));
    addEditRow(id500(2), Edit2);
    lblName = new QLabel(this);
    lblName->setObjectName(QStringLiteral("lblName"));
    addEditRow(id500(3), lblName);
    lblOldDept = new QLabel(this);
    lblOldDept->setObjectName(QStringLiteral("lblOldDept"));
    addEditRow(id500(5), lblOldDept);
    lblOldPost = new QLabel(this);
    lblOldPost->setObjectName(QStringLiteral("lblOldPost"));
    addEditRow(id500(12), lblOldPost);
    dtpDate = new ck::DateEdit(this);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    addEditRow(id500(4), dtpDate);
    cbNewDept = new ck::TreeCombo(this);
    cbNewDept->setObjectName(QStringLiteral("cbNewDept"));
    addEditRow(id500(6), cbNewDept);
    Edit5 = new ck::CodeLookupBox(this);
    Edit5->setObjectName(QStringLiteral("Edit5"));
    Edit5->setMaxLength(10);
    Edit5->setSource(ck::postCodes(), id500(16), id500(17));
    addEditRow(id500(13), Edit5);
    lblPostName = new QLabel(this);
    lblPostName->setObjectName(QStringLiteral("lblPostName"));
    addEditRow(id500(17), lblPostName);
    edtRemark = new QLineEdit(this);
    edtRemark->setObjectName(QStringLiteral("edtRemark"));
    edtRemark->setMaxLength(30);
    addEditRow(id500(11), edtRemark);
    // The boxes that take input. GetDataInfo fills them and TableBeforePost reads them back; the
    // labels only show values and are left out.
    for (QWidget *w : std::initializer_list<QWidget *>{Edit2, dtpDate, cbNewDept, Edit5, edtRemark})
        bindField(w, QString());

    // A code can be typed or taken from the picker, and both ways have to end in the same lookup,
    // or the labels would still describe the earlier employee.
    connect(Edit2, &ck::CodeBox::left, this, [this] { Edit2Exit(); });
    connect(Edit2, &ck::CodeLookupBox::chosen, this, [this] { Edit2Exit(); });
    connect(Edit5, &ck::CodeBox::left, this, [this] { Edit5Exit(); });
    connect(Edit5, &ck::CodeLookupBox::chosen, this, [this] { Edit5Exit(); });

    SetInterface();
    applyRights();
    // The departments come first, so that GetDataInfo can select the row's department in
    // cbNewDept.
    runAction([this] {
        loadDepartments();
        const ck::SqlFragment list = hrm::transferListQuery();
        openList(list.sql, list.params);
        GetDataInfo();
    });
}

void THrm500_01Form::SetInterface()
{
    TBas200_01Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(id500(1), 1));
}

void THrm500_01Form::applyRights()
{
    TBas200_01Form::applyRights();
    // Shown values are never greyed.
    for (QLabel *l : {lblName, lblOldDept, lblOldPost, lblPostName})
        if (l)
            l->setEnabled(true);
}

// Ids, names and parent ids go into three parallel lists: one index means the same department in
// all of them. The rows are ordered by name.
void THrm500_01Form::loadDepartments()
{
    QVariantList ids, parents;
    QStringList names;
    auto cur = ck::accountSetConnection().select(
        QStringLiteral("select H100_001,H100_002,H100_003 from HRM100 order by H100_002"));
    while (cur->next()) {
        ids << cur->value(0);
        names << cur->value(1).toString();
        parents << cur->value(2);
    }
    cbNewDept->setItems(ids, names, parents);
}

// The key of the transfer being edited, made of the employee id and a serial number. It is read
// from the current row, so it describes the stored record and not what the boxes now hold. An
// insert has no such record and gets nullopt.
std::optional<hrm::TransferKey> THrm500_01Form::originalKey() const
{
    if (mode() != EditMode::Update)
        return std::nullopt;
    return hrm::TransferKey{ADOQuery1.value(QStringLiteral("H500_001")).toLongLong(),
                            ADOQuery1.value(QStringLiteral("H500_003")).toInt()};
}

// Shows where the employee moves from. The origin is asked for with originalKey(), so that a
// transfer being edited can be told from the employee's other ones. Without an employee all three
// labels are emptied.
void THrm500_01Form::showEmployee(const std::optional<ck::CodeMatch> &employee)
{
    ck::Connection &db = ck::accountSetConnection();
    lblName->setText(employee ? employee->name : QString());
    if (!employee) {
        lblOldDept->clear();
        lblOldPost->clear();
        return;
    }
    const hrm::Placement from = hrm::transferOrigin(db, employee->id, originalKey());
    lblOldDept->setText(nameOf(db, QStringLiteral("select H100_002 from HRM100 where H100_001=?"), from.department));
    // The coalesce is needed because joining a null code with || would make the whole text null
    // and lose the name too.
    lblOldPost->setText(nameOf(db, QStringLiteral("select coalesce(H120_002,'') || ' ' || H120_003 from HRM120 where H120_001=?"),
                               from.post));
}

// In Browse mode nothing is being entered, so the box is accepted unchecked. Otherwise the result
// is true only if the check went through and found an employee; a check that ends without a match
// counts as refused.
bool THrm500_01Form::Edit2Exit()
{
    if (mode() == EditMode::Browse)
        return true;
    std::optional<ck::CodeMatch> employee;
    // The match is handed out through the captured variable, since runAction itself only reports
    // success.
    const bool ok = runAction([&] { employee = Edit2->check(QStringLiteral("UMS10000042")); });
    if (ok && employee) {
        Edit2->setCode(employee->code);
        showEmployee(employee);
    }
    return ok && employee.has_value();
}

bool THrm500_01Form::Edit5Exit()
{
    return hrm::leaveOptionalCodeBox(*this, Edit5, lblPostName, QStringLiteral("UMS10000086"));
}

// Fills the page by hand from the current row. Without a row, or while inserting, hasRow is false
// and every box and label is emptied, so no value of the row last shown gets into a new transfer.
void THrm500_01Form::GetDataInfo()
{
    TBas200_01Form::GetDataInfo();
    const bool hasRow = ADOQuery1.isActive() && ADOQuery1.row() >= 0 && mode() != EditMode::Insert;
    auto text = [&](const char *field) { return hasRow ? ADOQuery1.value(QLatin1String(field)).toString() : QString(); };
    Edit2->setCode(text("H150_002"));
    lblName->setText(text("H150_003"));
    lblOldDept->setText(text("H100_002A"));
    // Code and name are joined by a space; trimmed() removes it when one of them is empty, and
    // leaves an empty text when both are.
    lblOldPost->setText(hasRow ? QString(text("H120_002A") + QLatin1Char(' ') + text("H120_003A")).trimmed() : QString());
    const QVariant date = hasRow ? ADOQuery1.value(QStringLiteral("H500_002")) : QVariant();
    // A missing date passes through toDateTime() as an invalid value and ends as a null QDate.
    dtpDate->setDate(date.toDateTime().date());
    // Selects by the department's id, H500_005, and not by the name shown in the list.
    cbNewDept->setCurrentId(hasRow ? ADOQuery1.value(QStringLiteral("H500_005")) : QVariant());
    Edit5->setCode(text("H120_002B"));
    lblPostName->setText(text("H120_003B"));
    edtRemark->setText(text("H500_008"));
}

void THrm500_01Form::InsertEvent()
{
    TBas200_01Form::InsertEvent();
    Edit2->setCode(QString());
    Edit5->setCode(QString());
    for (QLabel *l : {lblName, lblOldDept, lblOldPost, lblPostName})
        l->clear();
    cbNewDept->clear();
    edtRemark->clear();
    dtpDate->setDate(Commfun::GetServerDate().date());
    Edit2->setFocus(Qt::OtherFocusReason);
}

void THrm500_01Form::UpdateEvent()
{
    TBas200_01Form::UpdateEvent();
    Edit2->setFocus(Qt::OtherFocusReason);
}

// Saves the page, then brings the list row up to date from the database, so that joined names and
// codes in it are those of the saved record.
void THrm500_01Form::TableBeforePost()
{
    ck::Connection &db = ck::accountSetConnection();
    const hrm::Transfer t{Edit2->code(), dtpDate->date(), cbNewDept->currentId().toLongLong(), Edit5->code(),
                          edtRemark->text()};
    const hrm::TransferResult r = hrm::saveTransfer(db, t, originalKey());
    // Ties the field names that saveTransfer reports to their boxes. It has to stand before the
    // refresh, as nothing below looks at the problems again.
    hrm::refuseOnProblems(r.problems, {{QStringLiteral("Employee"), Edit2},
                                       {QStringLiteral("Date"), dtpDate},
                                       {QStringLiteral("Department"), cbNewDept},
                                       {QStringLiteral("Post"), Edit5}});
    const ck::SqlFragment list = hrm::transferListQuery();
    // The key comes from the result: an insert has no earlier key, and an edit may have chosen
    // another employee. Its two values follow the list's own parameters, in the order of the
    // question marks.
    hrm::refreshRow(ADOQuery1, db, list.sql, QStringLiteral("X.H500_001=? and X.H500_003=?"),
                    list.params + QVariantList{r.key.employee, r.key.serial});
}

void THrm500_01Form::DeleteEvent()
{
    TBas200_01Form::DeleteEvent();
    // Read from the row directly, since originalKey() answers in Update mode only.
    const hrm::TransferKey key{ADOQuery1.value(QStringLiteral("H500_001")).toLongLong(),
                               ADOQuery1.value(QStringLiteral("H500_003")).toInt()};
    if (!hrm::deleteTransfer(ck::accountSetConnection(), key)) {
        Commfun::ShowMsg(QStringLiteral("CKD00001003"), 0);
        ck::abortAction();
    }
    // The row leaves the list last, after the stored transfer has been deleted.
    ADOQuery1.removeLocal();
}

// Reloads the departments before the list, so that a department added meanwhile can be selected
// when GetDataInfo fills the page again.
void THrm500_01Form::RefreshEvent()
{
    loadDepartments();
    TBas200_01Form::RefreshEvent();
    GetDataInfo();
}

void THrm500_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    TBas200_01Form::ReportGetValue(name, value);
    // Maps report names to caption numbers. H500_006 has 12 and so gets HRM50001012, the caption
    // beside lblOldPost on the page.
    hrm::answerCaption(name, value, kPrefix500,
                       {{"H150_002", 2}, {"H150_003", 3}, {"H500_002", 4}, {"H500_004", 5}, {"H500_005", 6},
                        {"H500_006", 12}, {"H500_007", 13}, {"H500_008", 11}, {"GROP_001", 18}, {"GROP_002", 19}});
}
