/*
 * Shows the projects in a list that can be narrowed by state, and completes, edits, adds, browses
 * and deletes them. The constructor builds the controls and columns, loads texts through
 * SetInterface() and then runs the first search; later searches go through sbSearchClick() too.
 * Commands that change an existing project first ask refusal() with the state in T500_003, where
 * an empty answer means go ahead. Entry and browsing are left to TTas500_02Form.
 */
#include "Tas500_01.h"

#include "Tas500_02.h"
#include "TaskQueries.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/ui/Icons.h"

#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

VE_REGISTER_FORM(TTas500_01Form);

TTas500_01Form *Tas500_01Form = nullptr;

using namespace tas;

TTas500_01Form::TTas500_01Form(QWidget *parent) : TaskListForm(QStringLiteral("TAS500"), parent)
{
    // The global pointer refers to the form created last; a second instance takes it over from the
    // first.
    Tas500_01Form = this;
    lblStatus = new QLabel(Panel1);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    cbStatus = makeCombo(Panel1, "cbStatus");
    lblStatus->setBuddy(cbStatus);
    Panel1Layout->addWidget(lblStatus);
    Panel1Layout->addWidget(cbStatus);
    addSearchButton(QStringLiteral("TAS50001042"));
    const QString date = QStringLiteral("yyyy-mm-dd");
    setTaskColumns({{"T500_001", "TAS50001002", 100},
                    {"T500_002", "TAS50001003", 160},
                    {"T120_003", "TAS50001004", 70},
                    {"T500_005", "TAS50001005", 50, Qt::AlignRight},
                    {"T500_006", "TAS50001006", 90, {}, date},
                    {"FType", "TAS50001007", 70},
                    {"T500_008", "TAS50001008", 100},
                    {"FUnit", "TAS50001009", 50},
                    {"T500_011", "TAS50001010", 70, Qt::AlignRight, "0.00"},
                    {"T500_024", "TAS50001043", 90, {}, date},
                    {"T500_025", "TAS50001044", 90, {}, date},
                    {"T500_012", "TAS50001011", 70, Qt::AlignRight, "0.00"},
                    {"T500_026", "TAS50001045", 90, {}, date},
                    {"T500_027", "TAS50001046", 90, {}, date},
                    {"T500_013", "TAS50001012", 70, Qt::AlignRight, "0.00%"},
                    {"T500_014", "TAS50001013", 50, Qt::AlignRight},
                    {"O150_002", "TAS50001014", 80},
                    {"O150_003", "TAS50001015", 140},
                    {"I150_002", "TAS50001021", 80},
                    {"I150_003", "TAS50001022", 120},
                    {"T500_017", "TAS50001027", 90},
                    {"T500_019", "TAS50001029", 120},
                    {"T500_020", "TAS50001030", 70},
                    {"T500_021", "TAS50001031", 120},
                    {"T500_022", "TAS50001032", 70},
                    {"H150_003", "TAS50001034", 80},
                    {"T120_005", QString(), 0, {}, QString(), false}});
    // FType and FUnit do not come from the query. They are declared here and filled by the handler
    // below from the codes in T500_007 and T500_010.
    addCalcField(QStringLiteral("FType"), 20, QStringLiteral("TAS50001007"));
    addCalcField(QStringLiteral("FUnit"), 5, QStringLiteral("TAS50001009"));
    // The texts are looked up at the moment a record is calculated, so SetInterface() has to load
    // them before the first search opens the list.
    ADOQuery1.setOnCalcFields([this](ck::CalcRecord &r) {
        r.setValue(QStringLiteral("FType"), codeText(m_typeTexts, r.value(QStringLiteral("T500_007"))));
        r.setValue(QStringLiteral("FUnit"), codeText(m_unitTexts, r.value(QStringLiteral("T500_010"))));
    });
    // Printing lets the user choose the template.
    FReportFile.clear();
    Action1->setVisible(true);
    Action1->setIcon(ck::actionIcon(QStringLiteral("ActClose")));   // as the workbench's
    connect(Action1, &QAction::triggered, this, &TTas500_01Form::Action1Execute);
    // Inside a constructor this call reaches the version of this class, even if a further class
    // overrides it. It also fills cbStatus, which the first search reads.
    runAction([this] {
        SetInterface();
        useStateColours();
    });
    Action1->setEnabled(hasRight(1));
    // The activated signal comes from a choice by the user, not from setCurrentIndex(), so
    // refilling the combo in SetInterface() starts no search.
    connect(cbStatus, &QComboBox::activated, this, [this] { runAction([this] { sbSearchClick(); }); });
    runAction([this] { sbSearchClick(); });
}

TTas500_01Form::~TTas500_01Form()
{
    // A newer instance may have taken over the pointer; it is cleared just when it still refers to
    // this form.
    if (Tas500_01Form == this)
        Tas500_01Form = nullptr;
}

void TTas500_01Form::SetInterface()
{
    TaskListForm::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("TAS50001001"), 1));
    lblStatus->setText(Commfun::GetDBString(QStringLiteral("TAS50001004"), 1));
    Action1->setText(Commfun::GetDBString(QStringLiteral("TAS50001047"), 1));
    // The entry dialog fills cbSource with the same call, so list and dialog show the same text
    // for a code.
    m_typeTexts = loadTexts(QStringLiteral("TAS50001"), 35, 2);
    m_unitTexts = unitTexts();
    // Refilling the combo would lose the choice, so its position is kept: 2 stays 2, while the -1
    // of a combo with no choice yet becomes 0, the first entry.
    const int was = cbStatus->currentIndex();
    fillCombo(cbStatus, choiceSql(Choice::FixedStates), Commfun::GetDBString(QStringLiteral("TAS50001041"), 1));
    cbStatus->setCurrentIndex(was < 0 ? 0 : was);
}

void TTas500_01Form::sbSearchClick()
{
    // The list is narrowed by the id behind the chosen entry, not by its text, which depends on
    // the language.
    const ck::SqlFragment q = projectListQuery(comboId(cbStatus));
    openList(q.sql, q.params);
}

void TTas500_01Form::Action1Execute()
{
    // Without a current row there is no project number or state to work with.
    if (!ADOQuery1.isActive() || ADOQuery1.isEmpty())
        return;
    runAction([this] {
        const QString project = ADOQuery1.value(QStringLiteral("T500_001")).toString();
        const QString why = refusal(Command::CompleteProject, ADOQuery1.value(QStringLiteral("T500_003")).toInt());
        if (!why.isEmpty()) {
            Commfun::ShowMsg(why, 0);
            return;
        }
        // Any answer other than yes leaves the project as it is.
        if (Commfun::ShowDialog(QStringLiteral("UMS10000330"), 0, 0) != ck::kAnswerYes)
            return;
        if (!showResult(completeProject(db(), project)))
            return;
        // The search rebuilds the list, so the project is looked up again by its number. With a
        // state chosen in cbStatus it may have dropped out of the list; the result of locate() is
        // therefore not relied on.
        sbSearchClick();
        ADOQuery1.locate(QStringLiteral("T500_001"), project);
        setQueryAgain(true);
        Commfun::ShowMsg(QStringLiteral("UMS10000331"), 0);
    });
}

void TTas500_01Form::UpdateEvent()
{
    TaskListForm::UpdateEvent();
    const QString why = refusal(Command::EditProject, ADOQuery1.value(QStringLiteral("T500_003")).toInt());
    if (!why.isEmpty()) {
        // No return follows abortAction(): the dialog below stays closed because that call leaves
        // the method.
        Commfun::ShowMsg(why, 0);
        ck::abortAction();
    }
    TTas500_02Form dialog(this);
    // The record has to be loaded before the dialog is switched to editing, and both must happen
    // before it is run.
    dialog.OpenData(ADOQuery1.value(QStringLiteral("T500_001")).toString());
    dialog.ActUpdateExecute();
    runDialog(dialog);
}

void TTas500_01Form::InsertEvent()
{
    TaskListForm::InsertEvent();
    TTas500_02Form dialog(this);
    // An empty number makes the dialog prepare a new project instead of loading one.
    dialog.OpenData(QString());
    dialog.ActInsertExecute();
    runDialog(dialog);
}

void TTas500_01Form::BrowseEvent()
{
    TaskListForm::BrowseEvent();
    TTas500_02Form dialog(this);
    // No Act...Execute() call follows, so the dialog stays in the read-only state its constructor
    // sets.
    dialog.OpenData(ADOQuery1.value(QStringLiteral("T500_001")).toString());
    runDialog(dialog);
}

void TTas500_01Form::DeleteEvent()
{
    // Unlike in UpdateEvent(), the state is tested before the base class step, so a refused
    // project never gets that far.
    const QString why = refusal(Command::DeleteProject, ADOQuery1.value(QStringLiteral("T500_003")).toInt());
    if (!why.isEmpty()) {
        Commfun::ShowMsg(why, 0);
        ck::abortAction();
    }
    TaskListForm::DeleteEvent();
    if (!showResult(deleteProject(db(), ADOQuery1.value(QStringLiteral("T500_001")).toString())))
        ck::abortAction();
}

void TTas500_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    // The base class answers first; the two names below then replace whatever it put into value.
    TaskListForm::ReportGetValue(name, value);
    if (name == QLatin1String("AStatus"))
        value = lblStatus->text();
    else if (name == QLatin1String("AStatusValue"))
        value = cbStatus->currentText();
}

void TTas500_01Form::FilterDialogSelectField(const QString &field, QStringList &values)
{
    TaskListForm::FilterDialogSelectField(field, values);
    if (field.compare(QLatin1String("T120_003"), Qt::CaseInsensitive) == 0) {
        // Projects are offered the first three state names, whereas the task list offers the whole
        // list.
        values.append(stateNames(db()).mid(0, 3));
    }
}
