// Departments, posts, employee states and employees.
#include "corekit/core/Messages.h"
#include "corekit/masterdata/GuardedMasterForm.h"
#include "corekit/masterdata/HrRules.h"
#include "corekit/ui/HrWidgets.h"

// A department may sit under another one. The parent lookup adds key 0, shown as "-", and sorts it
// first through the extra column S; 0 is also the default, so a new department starts without a
// parent. The references list the columns that hold a department key, among them this table's own
// parent column and two separate columns of HRM500. A new table that stores a department key needs
// an entry here as well.
VE_REGISTER_GUARDED_MASTER(THrm100_01Form, (ck::MasterGuards{.parentField = "H100_003"}),
    ck::MasterTable{
        .className = "THrm100_01Form", .programCode = "HRM100", .table = "HRM100", .keyField = "H100_001",
        .captionId = "HRM10001001", .orderBy = "H100_002",
        // Combos find a department by its name, so names stay unique.
        .fields = {{.field = "H100_002", .textId = "HRM10001002", .required = true, .unique = true, .width = 200,
                    .maxLength = 50},
                   {.field = "H100_003", .textId = "HRM10001003", .kind = ck::MasterField::Lookup, .width = 200,
                    .lookupSql = "select K,N from (select 0 as K,'-' as N,0 as S union all"
                                 " select H100_001,H100_002,1 from HRM100) X order by S,N",
                    .defaultValue = 0},
                   {.field = "H100_004", .textId = "HRM10001004", .kind = ck::MasterField::Check, .width = 60,
                    .defaultValue = 1}},
        .references = {{.table = "HRM100", .column = "H100_003"},
                       {.table = "HRM150", .column = "H150_005"},
                       {.table = "PUR500A", .column = "P500A_008"},
                       {.table = "CSH500", .column = "C500_012"},
                       {.table = "HRM500", .column = "H500_004"},
                       {.table = "HRM500", .column = "H500_005"}}});

// The code H120_002 must be unique but may be left empty, while the name H120_003 is required but
// may repeat. The employee form's lookup shows the name and sorts by code first, then name.
VE_REGISTER_MASTER_TABLE(THrm120_01Form, ck::MasterTable{
    .className = "THrm120_01Form", .programCode = "HRM120", .table = "HRM120", .keyField = "H120_001",
    .captionId = "HRM12001001", .orderBy = "H120_002",
    .fields = {{.field = "H120_002", .textId = "HRM12001002", .unique = true, .width = 100, .maxLength = 10},
               {.field = "H120_003", .textId = "HRM12001003", .required = true, .width = 200, .maxLength = 50}},
    .references = {{.table = "HRM150", .column = "H150_008"},
                   {.table = "HRM500", .column = "H500_006"},
                   {.table = "HRM500", .column = "H500_007"}}});

// States 1 (employed) and 2 (left) are what the personnel rules test for.
VE_REGISTER_GUARDED_MASTER(THrm130_01Form, (ck::MasterGuards{.fixedIds = {1, 2}}),
    ck::MasterTable{
        .className = "THrm130_01Form", .programCode = "HRM130", .table = "HRM130", .keyField = "H130_001",
        .captionId = "HRM13001001", .orderBy = "H130_002",
        .fields = {{.field = "H130_002", .textId = "HRM13001002", .unique = true, .width = 100, .maxLength = 10},
                   {.field = "H130_003", .textId = "HRM13001003", .required = true, .width = 200, .maxLength = 50}},
        .references = {{.table = "HRM150", .column = "H150_012"},
                       {.table = "HRM510", .column = "H510_003"},
                       {.table = "HRM510", .column = "H510_004"}}});

// The employee form of an account set without the personnel package (the
// task module names employees too); the package registers its own employee
// form under the same class name when it is loaded. Deleting goes by the
// shared rule: refused while another table names the employee, else the
// employee goes with its detail rows.
namespace {

// The table is built on the first call and lives until the program ends, so the registrar can use
// it during static initialisation without depending on the order of other globals. The form and
// the registrar share this one instance. A new employee starts in state 1, employed, and the
// lookup of H150_090 offers only SYS100 rows whose S100_004 is 1.
const ck::MasterTable &employeeTable()
{
    // The designated initialisers leave out members that keep their defaults, which this warning
    // would report. The push and pop limit the silence to this one table.
    _Pragma("GCC diagnostic push")
    _Pragma("GCC diagnostic ignored \"-Wmissing-field-initializers\"")
    static const ck::MasterTable t{
        .className = "THrm150_01Form", .programCode = "HRM150", .table = "HRM150", .keyField = "H150_001",
        .captionId = "HRM15001001", .orderBy = "H150_002", .departmentField = "H150_005",
        .fields = {{.field = "H150_002", .textId = "HRM15001002", .required = true, .unique = true, .width = 80,
                    .maxLength = 10},
                   {.field = "H150_003", .textId = "HRM15001003", .required = true, .width = 100, .maxLength = 30},
                   {.field = "H150_004", .textId = "HRM15001004", .width = 120, .maxLength = 50},
                   {.field = "H150_007", .textId = "HRM15001005", .width = 50, .maxLength = 2},
                   {.field = "H150_005", .textId = "HRM15001006", .kind = ck::MasterField::Lookup, .required = true,
                    .width = 120, .lookupSql = "select H100_001,H100_002 from HRM100 order by H100_002"},
                   {.field = "H150_008", .textId = "HRM15001007", .kind = ck::MasterField::Lookup, .width = 100,
                    .lookupSql = "select H120_001,H120_003 from HRM120 order by H120_002,H120_003"},
                   {.field = "H150_012", .textId = "HRM15001008", .kind = ck::MasterField::Lookup, .required = true,
                    .width = 80, .lookupSql = "select H130_001,H130_003 from HRM130 order by H130_001",
                    .defaultValue = 1},
                   {.field = "H150_011", .textId = "HRM15001009", .kind = ck::MasterField::Date, .width = 90,
                    .format = "yyyy-mm-dd"},
                   {.field = "H150_013", .textId = "HRM15001010", .kind = ck::MasterField::Date, .width = 90,
                    .format = "yyyy-mm-dd"},
                   {.field = "H150_010", .textId = "HRM15001011", .width = 150, .maxLength = 18},
                   {.field = "H150_022", .textId = "HRM15001012", .width = 80, .maxLength = 20},
                   {.field = "H150_017", .textId = "HRM15001013", .width = 110, .maxLength = 20},
                   {.field = "H150_015", .textId = "HRM15001014", .width = 200, .maxLength = 30},
                   {.field = "H150_020", .textId = "HRM15001015", .kind = ck::MasterField::Check, .width = 60,
                    .defaultValue = 1},
                   {.field = "H150_023", .textId = "HRM15001016", .width = 200, .maxLength = 30},
                   {.field = "H150_090", .textId = "HRM15001090", .kind = ck::MasterField::Lookup, .width = 90,
                    .lookupSql = "select S100_001,S100_002||' '||S100_003 from SYS100 where S100_004=1"
                                 " order by S100_002"}}};
    _Pragma("GCC diagnostic pop")
    return t;
}

// Takes its fields and layout from employeeTable() and replaces only the deletion, which has to
// follow the employee rules.
class TEmployeeMasterForm : public ck::TMasterDataForm
{
public:
    explicit TEmployeeMasterForm(QWidget *parent) : ck::TMasterDataForm(employeeTable(), parent) {}

    // Checks, asks, then deletes. Each refusal ends in abortAction(), and the steps after it rely
    // on control not coming back: nothing else keeps them from running.
    void DeleteEvent() override
    {
        ck::Connection &db = *ADOQuery1.connection();
        const qint64 employee = ADOQuery1.value(QStringLiteral("H150_001")).toLongLong();
        // Tested before the question, so that nobody is asked to confirm a deletion that would be
        // refused anyway.
        if (const auto problem = ck::checkEmployeeDelete(db, employee)) {
            ck::showEmployeeInUse(*problem);
            ck::abortAction();
        }
        // Only a yes goes on; every other answer ends the action, and No is the preselected
        // button.
        if (Commfun::ShowDialog(QStringLiteral("UMS10000008"), 0, ck::kDefaultNo) != ck::kAnswerYes)
            ck::abortAction();
        // The result is tested again because another table may have come to name the employee
        // while the question was open.
        if (const auto problem = ck::deleteEmployee(db, employee)) {
            ck::showEmployeeInUse(*problem);
            ck::abortAction();
        }
        // Comes last, so the row stays in the form whenever the deletion was refused or not
        // confirmed.
        ADOQuery1.removeLocal();
    }
};

QWidget *createEmployeeForm(QWidget *parent)
{
    return new TEmployeeMasterForm(parent);
}

// Ties the registration to the lifetime of one static object: the constructor adds the form and
// the destructor takes it out with the same token, so the registry keeps no pointer to
// createEmployeeForm() after this code is unloaded.
struct EmployeeFormRegistrar
{
    EmployeeFormRegistrar()
    {
        // The table is validated before the form is registered. This call also builds the static
        // table before the registrar is complete, so C++ destroys the table after the registrar.
        ck::validateMasterTable(employeeTable());
        token = ck::FormRegistry::instance().add(employeeTable().className, &createEmployeeForm, this);
    }
    ~EmployeeFormRegistrar() { ck::FormRegistry::instance().remove(token); }
    quint64 token = 0;
};

// Nothing refers to this object; it exists for its constructor and destructor, so removing it
// would leave the form unregistered.
const EmployeeFormRegistrar employeeFormRegistrar;

} // namespace
