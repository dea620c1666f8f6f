/*
 * Builds the settings dialog and carries the values between its fields and the settings file. The
 * constructor makes the fields and then lets FormCreate() fill them from the file. OK gathers the
 * fields into a fresh TscSettings, checks it, saves it, and only then takes it over into
 * m_settings and closes. A failed check or save returns early, so the dialog stays open with what
 * was typed. Exit closes it without writing.
 */
#include "controller/TscPar.h"

#include "controller/TscData.h"
#include "controller/TscTexts.h"
#include "corekit/core/Messages.h"

#include <QtGui/QIntValidator>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace ck {

TTscParForm::TTscParForm(TTSCDM &data, const QString &iniPath, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_iniPath(iniPath)
{
    setObjectName(QStringLiteral("TscParForm"));
    setWindowTitle(data.text(tsc::kParTitle));
    // Ties each label to its field, so that a mnemonic in the label's text moves the focus there.
    const auto label = [&](const char *id, QWidget *buddy) {
        auto *l = new QLabel(data.text(id));
        l->setBuddy(buddy);
        return l;
    };
    // The validator belongs to its field and is deleted with it. It keeps letters out, but an
    // empty field remains possible, which is why bbtnOkClick() converts with a check of its own.
    const auto edit = [&](const char *name, bool number) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        if (number)
            e->setValidator(new QIntValidator(0, 99999999, e));
        return e;
    };
    edtAlterTime = edit("edtAlterTime", true);
    edtOnline = edit("edtOnline", true);
    edtAddress = edit("edtAddress", false);
    edtSmtp = edit("edtSmtp", false);
    edtPort = edit("edtPort", true);
    edtUser = edit("edtUser", false);
    edtPass = edit("edtPass", false);
    edtPass->setEchoMode(QLineEdit::Password);

    auto *alter = new QGroupBox(data.text(tsc::kParAlterGroup));
    auto *ag = new QGridLayout(alter);
    ag->addWidget(label(tsc::kParTimeBefore, edtAlterTime), 0, 0);
    ag->addWidget(edtAlterTime, 0, 1);
    ag->addWidget(new QLabel(data.text(tsc::kParSeconds)), 0, 2);
    ag->addWidget(label(tsc::kParOnlineBefore, edtOnline), 1, 0);
    ag->addWidget(edtOnline, 1, 1);
    ag->addWidget(new QLabel(data.text(tsc::kParOnlineAfter)), 1, 2);

    auto *mail = new QGroupBox(data.text(tsc::kParMailGroup));
    auto *mg = new QGridLayout(mail);
    int row = 0;
    for (const auto &[id, field] : {std::pair{tsc::kParAddress, edtAddress}, std::pair{tsc::kParSmtp, edtSmtp},
                                    std::pair{tsc::kParPort, edtPort}, std::pair{tsc::kParUser, edtUser},
                                    std::pair{tsc::kParPass, edtPass}}) {
        mg->addWidget(label(id, field), row, 0);
        mg->addWidget(field, row, 1);
        ++row;
    }

    auto *page = new QWidget;
    auto *pl = new QVBoxLayout(page);
    pl->addWidget(alter);
    pl->addWidget(mail);
    auto *tabs = new QTabWidget;
    tabs->addTab(page, data.text(tsc::kParPage));

    auto *bbtnOk = new QPushButton(data.text(tsc::kParOk));
    bbtnOk->setObjectName(QStringLiteral("bbtnOk"));
    // Enter in a field then works like a click on OK.
    bbtnOk->setDefault(true);
    auto *bbtnExit = new QPushButton(data.text(tsc::kParExit));
    bbtnExit->setObjectName(QStringLiteral("bbtnExit"));
    connect(bbtnOk, &QPushButton::clicked, this, &TTscParForm::bbtnOkClick);
    connect(bbtnExit, &QPushButton::clicked, this, &TTscParForm::bbtnExitClick);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbtnOk);
    buttons->addWidget(bbtnExit);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    // Keeps the dialog at the size its contents ask for; the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Comes last because it writes into the fields made above.
    FormCreate();
}

// Calling it again reads the file anew and replaces anything typed but not saved.
void TTscParForm::FormCreate()
{
    m_settings = TscSettings::load(m_iniPath);
    edtAlterTime->setText(QString::number(m_settings.time));
    edtOnline->setText(QString::number(m_settings.online));
    edtAddress->setText(m_settings.address);
    edtSmtp->setText(m_settings.smtp);
    edtPort->setText(QString::number(m_settings.port));
    edtUser->setText(m_settings.user);
    edtPass->setText(m_settings.pass);
}

void TTscParForm::bbtnOkClick()
{
    // Gives -1 for an empty or unreadable field, so that check() can tell it from a typed 0: " 25
    // " gives 25, "0" gives 0 and "" gives -1.
    const auto number = [](QLineEdit *e) {
        bool ok = false;
        const int v = e->text().trimmed().toInt(&ok);
        return ok ? v : -1;
    };
    TscSettings s;
    s.time = number(edtAlterTime);
    s.online = number(edtOnline);
    s.address = edtAddress->text().trimmed();
    s.smtp = edtSmtp->text().trimmed();
    s.port = number(edtPort);
    s.user = edtUser->text().trimmed();
    // Taken as typed, unlike the other texts, since a space at either end may belong to the
    // password.
    s.pass = edtPass->text();
    const QList<TscSettings::Problem> problems = s.check();
    if (!problems.isEmpty()) {
        // One problem is shown at a time; the next one, if any, appears at the next OK.
        const TscSettings::Problem &p = problems.first();
        // A problem with a field name not listed here leads to the address field.
        QLineEdit *field = p.field == QLatin1String("time")     ? edtAlterTime
                         : p.field == QLatin1String("online")   ? edtOnline
                         : p.field == QLatin1String("port")     ? edtPort
                                                                 : edtAddress;
        // The message comes before the focus change, because its box takes the focus while it is
        // open.
        Commfun::ShowMsg(p.textId);
        field->setFocus();
        field->selectAll();
        return;
    }
    QString error;
    if (!s.save(m_iniPath, &error)) {
        Commfun::ShowMsg(m_data.text(tsc::kSettingsNotSaved).arg(error), 1);
        return;
    }
    // Follows the successful save, so settings() does not hand out values that failed to reach the
    // file.
    m_settings = s;
    Commfun::ShowMsg(QString::fromLatin1(tsc::kSettingsSaved));
    accept();
}

void TTscParForm::bbtnExitClick()
{
    reject();
}

} // namespace ck
