// Text ids of the controller program, one place for all of them.
#pragma once

namespace ck::tsc {

// --- messages ---------------------------------------------------------------
inline constexpr char kBoxCaption[] = "UMS10000001";
inline constexpr char kNoRecord[] = "UMS10000002";
inline constexpr char kAskLogout[] = "UMS10000008";
inline constexpr char kAskExit[] = "UMS10000140";
inline constexpr char kAskStop[] = "UMS10000141";
// check() returns this when the seconds between passes lie outside 1 to 86400, so 0 and 86401 are
// refused and a full day is accepted.
inline constexpr char kBadInterval[] = "TSC00001001";
// check() accepts 10 to 864000 seconds, up to ten days. The lower bound is stricter than in
// load(), which replaces only 0 and less: a typed 9 is reported, a 9 in the file is kept.
inline constexpr char kBadOnline[] = "TSC00001002";
inline constexpr char kBadPort[] = "TSC00001003";
// Raised only for an address that has text but no @ sign; nothing else about its form is tested.
inline constexpr char kBadAddress[] = "TSC00001004";
inline constexpr char kSettingsSaved[] = "TSC00001005";
// save() hands back a reason through *error: fixed words when encryption fails, otherwise the ini
// file's last error.
inline constexpr char kSettingsNotSaved[] = "TSC00001006";   // %1 reason
inline constexpr char kCannotOpenCatalogue[] = "TSC00001008"; // %1 reason
// Placeholders are matched by position and a TscEvent carries its arguments as a plain string
// list. Swapping the account set and the reason would still compile and show a wrong message, so
// keep the order given beside each id.
inline constexpr char kUnreachable[] = "TSC00001009";         // %1 account set, %2 reason
inline constexpr char kReachableAgain[] = "TSC00001010";      // %1 account set
inline constexpr char kDefinitionFailed[] = "TSC00001011";    // %1 account set, %2 alert, %3 reason
inline constexpr char kNoAddress[] = "TSC00001012";           // %1 account set, %2 alert, %3 user id
inline constexpr char kMailRefused[] = "TSC00001013";         // %1 account set, %2 alert, %3 address, %4 reason
inline constexpr char kMailServerDown[] = "TSC00001014";      // %1 reason
inline constexpr char kNoMailServer[] = "TSC00001015";
inline constexpr char kAccountSetFailed[] = "TSC00001016";    // %1 account set, %2 reason
inline constexpr char kLogoutFailed[] = "TSC00001018";        // %1 reason
inline constexpr char kAboutText[] = "TSC00001019";
// main() looks this text up when an action throws and puts the exception's description in place of
// %1. A translation that drops %1 loses the reason.
inline constexpr char kActionFailed[] = "TSC00001021";        // %1 the exception

// --- captions ---------------------------------------------------------------
inline constexpr char kTrayHint[] = "COM00005020";
inline constexpr char kMainTitle[] = "TSC00002001";
inline constexpr char kActShowMain[] = "TSC00002002";
inline constexpr char kActStart[] = "TSC00002003";
inline constexpr char kActStop[] = "TSC00002004";
inline constexpr char kActSetup[] = "TSC00002005";
inline constexpr char kActRefresh[] = "TSC00002006";
inline constexpr char kActLogout[] = "TSC00002007";
inline constexpr char kActExit[] = "TSC00002008";
inline constexpr char kActHelp[] = "TSC00002009";
inline constexpr char kActAbout[] = "TSC00002010";
inline constexpr char kMenuFile[] = "TSC00002011";
inline constexpr char kMenuSettings[] = "TSC00002012";
inline constexpr char kMenuUsers[] = "TSC00002013";
inline constexpr char kMenuHelp[] = "TSC00002014";
// The kTool ids are separate from the kAct ids, even where the names match: kToolStart is
// TSC00002015 and kActStart is TSC00002003. Changing the wording of one leaves the other as it is.
inline constexpr char kToolStart[] = "TSC00002015";
inline constexpr char kToolStop[] = "TSC00002016";
inline constexpr char kToolSetup[] = "TSC00002017";
inline constexpr char kToolRefresh[] = "TSC00002018";
inline constexpr char kToolLogout[] = "TSC00002019";
inline constexpr char kToolExit[] = "TSC00002020";
inline constexpr char kEventLog[] = "TSC00002021";
inline constexpr char kRunning[] = "TSC00002022";
inline constexpr char kStopped[] = "TSC00002023";
// The text needs its time filled in before display, or the user sees a bare %1.
inline constexpr char kLastPass[] = "TSC00002024";            // %1 time

// Session list columns and states.
inline constexpr char kColDatabase[] = "TSC00003001";
inline constexpr char kColUser[] = "TSC00003002";
inline constexpr char kColLogin[] = "TSC00003003";
inline constexpr char kColLast[] = "TSC00003004";
inline constexpr char kColIp[] = "TSC00003005";
inline constexpr char kColComputer[] = "TSC00003006";
inline constexpr char kColStatus[] = "TSC00003007";
inline constexpr char kStateActive[] = "TSC00003008";
inline constexpr char kStateInactive[] = "TSC00003009";
// This id lies outside the TSC range, as kTrayHint does, so an id cannot be worked out by counting
// on from its neighbour.
inline constexpr char kGroupPanelHint[] = "NOT10001012";

// Settings dialog.
inline constexpr char kParTitle[] = "TSC00004001";
inline constexpr char kParPage[] = "TSC00004002";
inline constexpr char kParAlterGroup[] = "TSC00004003";
inline constexpr char kParTimeBefore[] = "TSC00004004";
inline constexpr char kParSeconds[] = "TSC00004005";
inline constexpr char kParOnlineBefore[] = "TSC00004006";
inline constexpr char kParOnlineAfter[] = "TSC00004007";
inline constexpr char kParMailGroup[] = "TSC00004008";
inline constexpr char kParAddress[] = "TSC00004009";
inline constexpr char kParSmtp[] = "TSC00004010";
inline constexpr char kParPort[] = "TSC00004011";
inline constexpr char kParUser[] = "TSC00004012";
inline constexpr char kParPass[] = "TSC00004013";
inline constexpr char kParOk[] = "TSC00004014";
inline constexpr char kParExit[] = "TSC00004015";

// Fixed lines of an alert mail, in the recipient's language.
inline constexpr char kMailHeader[] = "TSC00005001";
// A pass obtains mail texts through Options::mailTexts, called with a language number, so one run
// may need this id in several languages, while main() opens its data with the single startup
// language.
inline constexpr char kMailFooter[] = "TSC00005002";

} // namespace ck::tsc
