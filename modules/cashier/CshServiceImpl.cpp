// The cashier's service over its rules and entry dialogs, registered with
// CoreKit while the package is loaded.
#include "CshService.h"

#include "CshForms.h"

#include "Csh510_02.h"
#include "Csh510_04.h"

#include "corekit/base/Connection.h"
#include "corekit/core/Services.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/ModalRunner.h"

namespace csh {

// The dialog is a local object, so it and the `search` moved into it are gone once this function
// returns. FSearch is set before the dialog is prepared and shown, so it is in place for the first
// save.
void runNewEntry(QWidget *parent, int billType, qint64 account, std::function<void()> search)
{
    if (billType == Transfer) {
        TCsh510_04Form dialog(parent);
        dialog.FSearch = std::move(search);
        dialog.setupNew(account);
        ck::runModal(dialog);
        return;
    }
    TCsh510_02Form dialog(parent);
    dialog.FSearch = std::move(search);
    dialog.setupNew(billType, account);
    ck::runModal(dialog);
}

bool runEditEntry(QWidget *parent, const EntryKey &key, std::function<void()> search)
{
    // The stored type decides which dialog fits the entry, so it is read before either one is
    // built.
    const QVariant type = ck::accountSetConnection().value(
        QStringLiteral("select C500_002 from CSH500 where C500_001=? and C500_003=? and C500_004=?"),
        {key.account, key.date, key.serial});
    if (!type.isValid() || type.isNull())
        return false;
    if (type.toInt() == Transfer) {
        TCsh510_04Form dialog(parent);
        dialog.FSearch = std::move(search);
        // setupEdit can still refuse after the lookup above, and the dialog is then not shown. A
        // result of true means that the dialog was shown, not that anything was saved.
        if (!dialog.setupEdit(key))
            return false;
        ck::runModal(dialog);
        return true;
    }
    TCsh510_02Form dialog(parent);
    dialog.FSearch = std::move(search);
    if (!dialog.setupEdit(key))
        return false;
    ck::runModal(dialog);
    return true;
}

namespace {

// Keeps no state: each method hands its arguments to a rules function or to one of the two dialog
// runners above.
class CshRulesService final : public CshService
{
public:
    QList<Account> accounts(ck::Connection &db, const User &user) const override { return userAccounts(db, user); }
    QList<LedgerRow> summary(ck::Connection &db, const User &user, const QDate &from, const QDate &to) const override
    {
        return ledgerRows(db, user, from, to);
    }
    Book book(ck::Connection &db, qint64 account, const QDate &from, const QDate &to) const override
    {
        return readBook(db, account, from, to);
    }
    void newEntry(QWidget *parent, int billType, qint64 account, std::function<void()> search) override
    {
        runNewEntry(parent, billType, account, std::move(search));
    }
    bool editEntry(QWidget *parent, const EntryKey &key, std::function<void()> search) override
    {
        return runEditEntry(parent, key, std::move(search));
    }
    EntryResult deleteEntry(ck::Connection &db, const User &user, const EntryKey &key) override
    {
        // The csh:: is needed: a bare deleteEntry would find this method first and call itself
        // without end.
        return csh::deleteEntry(db, user, key);
    }
};

// Declared before its registrar: objects in one file are built in order and destroyed in reverse,
// so the service exists before it is registered and outlives the registrar.
CshRulesService g_cshService;
const ck::ServiceRegistrar<CshService> g_cshServiceRegistrar(g_cshService);

} // namespace

} // namespace csh
