#include "dialogues/station_editor/stnedit.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "session/data_file_edit.h"
#include "session/report.h"
#include "session/session.h"
#include "console/visible_text.h"
#include "platform/printer.h"
#include "model/files/station_file.h"

namespace korva {

namespace {

constexpr const char* kStationFile = "SD.DAT";
constexpr const char* kNameRefusal = "NO CONTROL CHARACTERS IN A NAME--PLEASE TRY AGAIN";

// The prompts of the entry dialogue; editing and adding word them apart.
struct EntryPrompts {
  bool edit;
  const char* name;
  const char* units;
  const char* sd_question;
  const char* sd_time;
  const char* latitude;
  const char* longitude;
  const char* roughness;
  const char* time_difference;
  const char* confirmation;
};

constexpr EntryPrompts kEditPrompts = {
    true,
    "STATION NAME (no commas)-------------- ",
    "1=METRIC UNITS  2=ENGLISH UNITS------- ",
    "STANDARD DEVIATION OF WD (Y/N)-------- ",
    "STANDARD DEVIATION AVE. TIME (min)---- ",
    "LATITUDE (deg)(- if S of equator)----- ",
    "LONGITUDE (deg)(- if E of Greenwich)-- ",
    "SURFACE ROUGHNESS (cm)---------------- ",
    "TIME DIFFERENCE(Greenwich-local standard)--- ",
    "ARE THESE DATA CORRECT(Y/N)? <Y>",
};

constexpr EntryPrompts kAddPrompts = {
    false,
    "STATION NAME (no commas)-------------------- ",
    "1-METRIC UNITS  2=ENGLISH UNITS------------- ",
    "STANDARD DEVIATION OF WD (Y/N)-------------- ",
    "STANDARD DEVIATION AVE. TIME (min)---------- ",
    "LATITUDE (deg)(- if S of equator)----------- ",
    "LONGITUDE (deg)(- if E of Greenwich)-------- ",
    "SURFACE ROUGHNESS (cm)---------------------- ",
    "TIME DIFFERENCE (Greenwich-local standard)-- ",
    "ARE DATA CORRECT(Y/N)? <Y>",
};

// How the full listing shows a number: its value, or a word for its code.
enum class Listed { Value, UnitsWord, YesNo, ValueWithSd };

// A label of a number, for a metric and an English station; one text unless
// the number is a length.
struct Label {
  const char* metric;
  const char* english = nullptr;
  const char* text(bool metric_units) const { return english && !metric_units ? english : metric; }
};

// A number of the record as the editor shows it: how the full listing shows
// it, and its labels in the full listing on the screen and on the printer
// and in the record offered for editing.  The fields are those of the file
// description, in its order.
struct ShownNumber {
  float StationRecord::*field;
  Listed listed;
  Label screen;
  Label printer;
  Label edit;
};

constexpr std::array<ShownNumber, kStationNumbers.size()> kShown = {{
    {&StationRecord::station_units,
     Listed::UnitsWord,
     {"UNITS----------------------------- "},
     {"UNITS------------------------------ "},
     {"UNITS--------------------------- "}},
    {&StationRecord::sd_available,
     Listed::YesNo,
     {"STANDARD DEV. OF WD AVAILABLE----- "},
     {"STANDARD DEV. OF WD AVAILABLE------- "},
     {"SD OPTION----------------------- "}},
    {&StationRecord::sd_averaging_time,
     Listed::ValueWithSd,
     {"STANDARD DEV. AVE. TIME (min)-----"},
     {"STANDARD DEV. AVE. TIME (min)-------"},
     {"SD AVERAGING TIME (min)--------- "}},
    {&StationRecord::latitude,
     Listed::Value,
     {"LATITUDE------------------------- "},
     {"LATITUDE------------------------- "},
     {"LATITUDE------------------------ "}},
    {&StationRecord::longitude,
     Listed::Value,
     {"LONGITUDE------------------------ "},
     {"LONGITUDE------------------------ "},
     {"LONGITUDE----------------------- "}},
    {&StationRecord::wind_roughness,
     Listed::Value,
     {"SURFACE ROUGHNESS (cm)----------- "},
     {"SURFACE ROUGHNESS (cm)----------- "},
     {"SURFACE ROUGHNESS (cm)---------- "}},
    {&StationRecord::wind_height,
     Listed::Value,
     {"HEIGHT OF WIND MEASUREMENT (m)--- ", "HEIGHT OF WIND MEASUREMENT (ft)-- "},
     {"HEIGHT OF WIND MEASUREMENT (m)--- ", "HEIGHT OF WIND MEASUREMENT (ft)-- "},
     {"HEIGHT OF WIND MEASUREMENT (m)-- ", "HEIGHT OF WIND MEASUREMENT (ft)- "}},
    {&StationRecord::gmt_minus_lst,
     Listed::Value,
     {"TIME DIFFERENCE(Greenwich-local)- "},
     {"TIME DIFFERENCE(Greenwich-local)- "},
     {"TIME DIFFERENCE ---------------- "}},
    {&StationRecord::elevation,
     Listed::Value,
     {"STATION ELEVATION (m)------------ ", "STATION ELEVATION (ft)----------- "},
     {"STATION ELEVATION (m)----------- ", "STATION ELEVATION (ft)---------- "},
     {"STATION ELEVATION (m)----------- ", "STATION ELEVATION (ft)---------- "}},
}};

// The table follows the file description: the same fields in the same
// order, and two forms of a label exactly for the lengths.
constexpr bool follows_the_file() {
  for (std::size_t i = 0; i < kShown.size(); ++i) {
    const ShownNumber& n = kShown[i];
    if (n.field != kStationNumbers[i].field) return false;
    const bool length = kStationNumbers[i].unit == StationUnit::StationLength;
    for (const Label& l : {n.screen, n.printer, n.edit})
      if ((l.english != nullptr) != length) return false;
  }
  return true;
}
static_assert(follows_the_file());

enum class View { Screen, Printer, Edit };

// The lines of a station's numbers in a view: the label and the value, or
// the word the full listing shows for a code.
std::vector<Line> number_lines(const StationRecord& s, View view) {
  const bool metric = metric_station(s);
  const bool sd = s.sd_available == 2;
  std::vector<Line> out;
  for (const ShownNumber& n : kShown) {
    const Label& label = view == View::Screen ? n.screen : view == View::Printer ? n.printer : n.edit;
    Line line(label.text(metric));
    const Listed listed = view == View::Edit ? Listed::Value : n.listed;
    switch (listed) {
      case Listed::UnitsWord: line.text(metric ? "METRIC" : "ENGLISH"); break;
      case Listed::YesNo: line.text(sd ? "YES" : "NO"); break;
      case Listed::ValueWithSd:
        if (!sd) continue;
        line.number(s.*n.field);
        break;
      case Listed::Value: line.number(s.*n.field); break;
    }
    out.push_back(std::move(line));
  }
  return out;
}

class StationEditor {
 public:
  StationEditor(Console& con, const Settings& settings)
      : con_(con),
        settings_(settings),
        printer_(settings.file(settings.print_file)),
        edit_(settings.file(kStationFile), settings.files()) {}

  int run();

 private:
  // The numbered steps of the program, and its end.
  enum class Step {
    Start,
    Menu,  // 1
    MenuChoice,
    ListingPass,  // 2
    FullListing,  // 3, option 1
    EditNumber,   // 5, option 3
    EditConfirm,
    EditTryAnother,
    AddAfterWhat,    // 6, option 4
    NewFileWarning,  // 6, option 2
    NewFileExists,
    AddAnother,
    DeleteNumber,  // 9, option 5
    DeleteAnother,
    TryDifferent,  // 10
    End,
  };

  Step run_step(Step step);
  Step start();
  Step menu();
  Step menu_choice();
  Step listing_pass();
  Step full_listing();
  Step edit_number();
  Step edit_confirm();
  Step edit_try_another();
  Step add_after_what();
  Step new_file_warning();
  Step new_file_exists();
  Step add_another();
  Step delete_number();
  Step delete_another();
  Step try_different();

  // The items of the entry dialogue (step 7), and its end.
  enum class Item { Start, Name, Units, SdQuestion, Position, Roughness, Heights, Confirm, Accepted };
  struct Entry {
    const EntryPrompts& p;
    StationRecord s;
    std::string sd_answer;
  };
  StationRecord entry(const EntryPrompts& p, float number);
  Item run_item(Entry& e, Item item);
  Item entry_start(Entry& e);
  Item entry_name(Entry& e);
  Item entry_units(Entry& e);
  Item entry_sd_question(Entry& e);
  Item entry_position(Entry& e);
  Item entry_roughness(Entry& e);
  Item entry_heights(Entry& e);
  Item entry_confirm(Entry& e);

  bool read_old_file();
  void show_number_and_name(const StationRecord& s);
  void show_full_record_on_screen(const StationRecord& s);
  void print_full_record(const StationRecord& s);
  void show_for_edit(const StationRecord& s);
  void ask_again_at(int row);
  void roughness_table();
  bool finish_update(const std::string& contents);

  Console& con_;
  const Settings& settings_;
  Printer printer_;
  // Held from reading SD.DAT for a change until the operation is over.
  DataFileEdit edit_;

  int menu_choice_ = 0;
  std::vector<StationRecord> stations_;  // SD.DAT as read by the listing pass
  float last_station_number_ = 0;
  float insert_after_ = 0;
  float renumber_shift_ = 0;
  std::size_t edit_index_ = 0;
};

int StationEditor::run() {
  for (Step step = Step::Start; step != Step::End;) step = run_step(step);
  return 0;
}

StationEditor::Step StationEditor::run_step(Step step) {
  switch (step) {
    case Step::Start: return start();
    case Step::Menu: return menu();
    case Step::MenuChoice: return menu_choice();
    case Step::ListingPass: return listing_pass();
    case Step::FullListing: return full_listing();
    case Step::EditNumber: return edit_number();
    case Step::EditConfirm: return edit_confirm();
    case Step::EditTryAnother: return edit_try_another();
    case Step::AddAfterWhat: return add_after_what();
    case Step::NewFileWarning: return new_file_warning();
    case Step::NewFileExists: return new_file_exists();
    case Step::AddAnother: return add_another();
    case Step::DeleteNumber: return delete_number();
    case Step::DeleteAnother: return delete_another();
    case Step::TryDifferent: return try_different();
    case Step::End: break;
  }
  return Step::End;
}

StationEditor::Step StationEditor::start() {
  con_.clear();
  con_.line("THIS PROGRAM ALLOWS YOU TO ADD, EDIT, DELETE, OR PRINT DATA");
  con_.line("IN STATION FILE (SD.DAT)");
  return Step::Menu;
}

// 1. The menu.
StationEditor::Step StationEditor::menu() {
  edit_.end();
  insert_after_ = 0;
  renumber_shift_ = 0;
  con_.end_line();
  con_.line("1--display or print station data");
  con_.line("2--set up new SD.DAT file");
  con_.line("3--edit data");
  con_.line("4--add station");
  con_.line("5--delete station");
  con_.line("6--quit");
  con_.line("---------------------------");
  return Step::MenuChoice;
}

// A choice outside 1 to 6 brings the prompt again.
StationEditor::Step StationEditor::menu_choice() {
  const float choice = con_.ask_number("stnedit.menu", "Choose one of the above ", false);
  con_.end_line();
  // A change starts from the file as it stands: no other program may
  // replace it until this one has.
  if (choice == 2 || choice == 3 || choice == 4 || choice == 5) edit_.begin();
  if (choice == 1 || choice == 3 || choice == 4 || choice == 5) {
    menu_choice_ = static_cast<int>(choice);
    return Step::ListingPass;
  }
  if (choice == 2) return Step::NewFileWarning;
  if (choice == 6) return Step::End;
  return Step::MenuChoice;
}

// 2. The listing pass of options 1, 3, 4 and 5.
StationEditor::Step StationEditor::listing_pass() {
  if (!read_old_file()) return Step::TryDifferent;
  if (menu_choice_ == 1) return Step::FullListing;
  for (const StationRecord& s : stations_) show_number_and_name(s);
  if (menu_choice_ == 4) return Step::AddAfterWhat;
  if (menu_choice_ == 5) return Step::DeleteNumber;
  if (stations_.empty()) {
    con_.line("SD.DAT HOLDS NO STATIONS TO EDIT");
    return Step::TryDifferent;
  }
  return Step::EditNumber;
}

// 3. Option 1: every record on the screen or the printer.
StationEditor::Step StationEditor::full_listing() {
  if (stations_.empty()) return Step::TryDifferent;
  bool printer = false;
  for (;;) {
    const std::string a = con_.ask_text("stnedit.listing_route", "DO YOU WANT SCREEN OR PRINTER LISTING (S/P)", true);
    if (a == "P" || a == "p") {
      printer = true;
      break;
    }
    if (a == "S" || a == "s") break;
    con_.beep();
    con_.line("WRONG ENTRY--TRY AGAIN");
    con_.end_line();
  }
  for (const StationRecord& s : stations_) {
    if (printer) {
      print_full_record(s);
      continue;
    }
    show_full_record_on_screen(s);
    const float n = s.station_number;
    if (n == 2 || n == 4 || n == 6 || n == 8) {
      con_.end_line();
      con_.ask_continue("stnedit.listing_continue", "PRESS <RETURN> TO CONTINUE");
    }
  }
  return Step::TryDifferent;
}

// 5. Edit: the station number, then the record shown for confirmation.
StationEditor::Step StationEditor::edit_number() {
  con_.end_line();
  const float k = con_.ask_number("stnedit.edit_number", "ENTER STATION NO. ", false);
  if (k < 1 || k > last_station_number_ || k != static_cast<float>(static_cast<long>(k))) {
    con_.beep();
    con_.text("THERE IS NO STATION").number(k).text("-- ENTER 1 TO").number(last_station_number_);
    con_.end_line();
    return Step::EditNumber;
  }
  edit_index_ = static_cast<std::size_t>(k) - 1;
  show_for_edit(stations_[edit_index_]);
  con_.end_line();
  con_.end_line();
  return Step::EditConfirm;
}

// Yes: the edit entry, and every record written in the joined layout.
StationEditor::Step StationEditor::edit_confirm() {
  const std::string a =
      con_.ask_text("stnedit.edit_confirm", "IS THIS THE STATION YOU WISH TO CHANGE(Y/N)? <Y>", false);
  if (is_yes(a) || a.empty()) {
    const StationRecord changed = entry(kEditPrompts, stations_[edit_index_].station_number);
    std::string out;
    for (std::size_t i = 0; i < stations_.size(); ++i)
      out += station_joined_layout(i == edit_index_ ? changed : stations_[i]);
    (void)finish_update(out);
    return Step::TryDifferent;
  }
  if (is_no(a)) {
    con_.end_line();
    return Step::EditTryAnother;
  }
  con_.beep();
  con_.line("INCORRECT ENTRY--PLEASE TRY AGAIN");
  con_.end_line();
  con_.end_line();
  return Step::EditConfirm;
}

StationEditor::Step StationEditor::edit_try_another() {
  const std::string a = con_.ask_text("stnedit.edit_try_another", "DO YOU WISH TO TRY ANOTHER NUMBER(Y/N)", true);
  if (is_no(a)) return Step::TryDifferent;
  if (is_yes(a)) return Step::EditNumber;
  con_.beep();
  con_.end_line();
  con_.line("INCORRECT ENTRY--PLEASE TRY AGAIN");
  con_.end_line();
  return Step::EditTryAnother;
}

// 6. Add after a given station (0: first); past the last: appended.
StationEditor::Step StationEditor::add_after_what() {
  con_.end_line();
  con_.line("AFTER WHAT STATION NUMBER DO YOU WISH TO ADD NEW STATION?");
  insert_after_ = con_.ask_number("stnedit.add_after", "(ENTER 0 IF YOU WANT NEW STATION TO BE FIRST)", true);
  renumber_shift_ = 0;
  std::string out;
  std::size_t i = 0;
  if (insert_after_ > 0) {
    bool found = false;
    for (; i < stations_.size() && !found; ++i) {
      out += station_split_layout(stations_[i]);
      found = stations_[i].station_number == insert_after_;
    }
    if (!found) insert_after_ = stations_.empty() ? 0 : stations_.back().station_number;
  } else {
    insert_after_ = 0;
  }
  out += station_joined_layout(entry(kAddPrompts, insert_after_ + 1));
  renumber_shift_ = 1;
  for (; i < stations_.size(); ++i) {
    StationRecord moved = stations_[i];
    moved.station_number += renumber_shift_;
    out += station_split_layout(moved);
  }
  return finish_update(out) ? Step::AddAnother : Step::TryDifferent;
}

// Option 2: a new file of one station.
StationEditor::Step StationEditor::new_file_warning() {
  con_.line("WARNING-- CURRENT STATION DATA FILE WILL BE DESTROYED.");
  con_.end_line();
  const std::string a = con_.ask_text("stnedit.new_file_continue", "DO YOU WISH TO CONTINUE (Y/N)", true);
  if (is_no(a)) return Step::End;
  insert_after_ = 0;
  stations_ = {entry(kAddPrompts, 1)};
  renumber_shift_ = 1;
  return Step::NewFileExists;
}

StationEditor::Step StationEditor::new_file_exists() {
  // The answer once decided whether the old file was deleted before the
  // rename; the replacement is atomic either way.
  (void)con_.ask_text("stnedit.new_file_exists", "DOES STATION DATA FILE CURRENTLY EXIST (Y/N)", true);
  return finish_update(station_joined_layout(stations_.front())) ? Step::AddAnother : Step::TryDifferent;
}

// Yes: option 4 from its first question, on the stations as they now stand.
StationEditor::Step StationEditor::add_another() {
  const std::string a = con_.ask_text("stnedit.add_another", "DO YOU WISH TO ADD ANOTHER STATION (Y/N) <N>", true);
  return is_yes(a) ? Step::AddAfterWhat : Step::TryDifferent;
}

// 9. Delete: a number no station carries copies every station.
StationEditor::Step StationEditor::delete_number() {
  con_.end_line();
  const float k = con_.ask_number("stnedit.delete_number", "ENTER STATION NO. TO BE DELETED ", false);
  renumber_shift_ = 0;
  std::string out;
  for (const StationRecord& s : stations_) {
    if (s.station_number == k) {
      con_.end_line();
      con_.number(s.station_number).text(s.station_name);
      con_.end_line();
      std::optional<bool> drop;
      while (!drop) {
        const std::string a =
            con_.ask_text("stnedit.delete_confirm", "IS THIS THE STATION YOU WISH TO DELETE(Y/N)? <Y>", false);
        if (is_yes(a) || a.empty()) {
          drop = true;
        } else if (is_no(a)) {
          drop = false;
        } else {
          con_.beep();
          con_.end_line();
          con_.line("WRONG ENTRY--TRY AGAIN");
          con_.end_line();
        }
      }
      if (!*drop) return Step::DeleteNumber;  // SD.DAT untouched
      renumber_shift_ = -1;
      continue;
    }
    StationRecord moved = s;
    moved.station_number += renumber_shift_;
    out += station_split_layout(moved);
  }
  return finish_update(out) ? Step::DeleteAnother : Step::TryDifferent;
}

// Yes: the stations as they now stand, without a listing.
StationEditor::Step StationEditor::delete_another() {
  const std::string a =
      con_.ask_text("stnedit.delete_another", "DO YOU WISH TO DELETE ANOTHER STATION (Y/N) <N>", true);
  return is_yes(a) ? Step::DeleteNumber : Step::TryDifferent;
}

// 10. Another option or the end.
StationEditor::Step StationEditor::try_different() {
  edit_.end();
  con_.end_line();
  const std::string a = con_.ask_text("stnedit.try_different", "DO YOU WISH TO TRY A DIFFERENT OPTION (Y/N) <N>", true);
  if (!is_yes(a)) return Step::End;
  con_.clear();
  return Step::Menu;
}

// SD.DAT as it stands; a missing or malformed file is reported and the
// option given up.
bool StationEditor::read_old_file() {
  try {
    stations_ = read_station_file(settings_.file(kStationFile));
  } catch (const DataFileError& e) {
    con_.line(e.what());
    con_.line("USE OPTION 2 TO SET UP A NEW SD.DAT FILE");
    return false;
  }
  last_station_number_ = stations_.empty() ? 0 : stations_.back().station_number;
  return true;
}

// The line of a station in the lists: the number, the name in the next zone.
void StationEditor::show_number_and_name(const StationRecord& s) {
  con_.number(s.station_number).zone().text(s.station_name);
  con_.end_line();
}

void StationEditor::show_full_record_on_screen(const StationRecord& s) {
  con_.end_line();
  show_number_and_name(s);
  for (const Line& line : number_lines(s, View::Screen)) con_.line(line.str());
}

void StationEditor::print_full_record(const StationRecord& s) {
  printer_.print_line(Line().number(s.station_number).zone().text(s.station_name));
  for (const Line& line : number_lines(s, View::Printer)) printer_.print_line(line);
  printer_.print_line("");
}

// 5. The record offered for editing, every number with its code or value.
void StationEditor::show_for_edit(const StationRecord& s) {
  con_.number(s.station_number).text(s.station_name);
  con_.end_line();
  for (const Line& line : number_lines(s, View::Edit)) con_.line(line.str());
}

// 7. The entry dialogue of one station, until the operator confirms it.
StationRecord StationEditor::entry(const EntryPrompts& p, float number) {
  Entry e{p, {}, {}};
  e.s.station_number = number;
  for (Item item = Item::Start; item != Item::Accepted;) item = run_item(e, item);
  return e.s;
}

StationEditor::Item StationEditor::run_item(Entry& e, Item item) {
  switch (item) {
    case Item::Start: return entry_start(e);
    case Item::Name: return entry_name(e);
    case Item::Units: return entry_units(e);
    case Item::SdQuestion: return entry_sd_question(e);
    case Item::Position: return entry_position(e);
    case Item::Roughness: return entry_roughness(e);
    case Item::Heights: return entry_heights(e);
    case Item::Confirm: return entry_confirm(e);
    case Item::Accepted: break;
  }
  return Item::Accepted;
}

StationEditor::Item StationEditor::entry_start(Entry& e) {
  if (e.p.edit) {
    con_.end_line();
  } else {
    con_.clear();
  }
  return Item::Name;
}

// An empty name would leave the name's line empty, and a reader would take
// the next item as the name: asked again in both dialogues.  A name with
// control characters would act on the terminals it is listed on: refused.
StationEditor::Item StationEditor::entry_name(Entry& e) {
  const int row = con_.row();
  e.s.station_name = con_.ask_text("stnedit.name", e.p.name, true);
  const bool control = holds_control_characters(con_.typed_line());
  if (control) con_.beep();
  if (!control && !e.s.station_name.empty()) return Item::Units;
  if (!e.p.edit) {
    ask_again_at(row);
  } else if (control) {
    con_.line(kNameRefusal);
  }
  return Item::Name;
}

// The add entry asks each item on its own row: a refused answer is asked
// again in its place, so the rows below stay where the roughness is asked.
StationEditor::Item StationEditor::entry_units(Entry& e) {
  const int row = con_.row();
  e.s.station_units = con_.ask_number("stnedit.units", e.p.units, true);
  if (e.s.station_units >= 1 && e.s.station_units <= 2) return Item::SdQuestion;
  if (!e.p.edit) ask_again_at(row);
  return Item::Units;
}

StationEditor::Item StationEditor::entry_sd_question(Entry& e) {
  e.sd_answer = con_.ask_text("stnedit.sd_known", e.p.sd_question, true);
  e.s.sd_averaging_time = is_no(e.sd_answer) ? 0 : con_.ask_number("stnedit.sd_time", e.p.sd_time, true);
  return Item::Position;
}

StationEditor::Item StationEditor::entry_position(Entry& e) {
  e.s.latitude = con_.ask_number("stnedit.latitude", e.p.latitude, true);
  e.s.longitude = con_.ask_number("stnedit.longitude", e.p.longitude, true);
  if (!e.p.edit) {
    // Under the longitude: row 6, or row 7 after an averaging time (lower
    // still when a long name took two rows).
    const int below_longitude = con_.row();
    roughness_table();
    con_.locate(below_longitude, 1);
  }
  return Item::Roughness;
}

StationEditor::Item StationEditor::entry_roughness(Entry& e) {
  e.s.wind_roughness = con_.ask_number("stnedit.roughness", e.p.roughness, true);
  return Item::Heights;
}

StationEditor::Item StationEditor::entry_heights(Entry& e) {
  const bool metric = metric_station(e.s);
  e.s.wind_height = con_.ask_number("stnedit.wind_height",
                                    metric ? "HEIGHT OF WIND MEASUREMENT (m)-------------- "
                                           : "HEIGHT OF WIND MEASUREMENT (ft)------------- ",
                                    true);
  e.s.gmt_minus_lst = con_.ask_number("stnedit.gmt_minus_lst", e.p.time_difference, true);
  e.s.elevation = con_.ask_number("stnedit.elevation",
                                  metric ? "STATION ELEVATION (m)----------------------- "
                                         : "STATION ELEVATION (ft)---------------------- ",
                                  true);
  con_.end_line();
  return Item::Confirm;
}

// N: the entry again from the start; Y or empty: accepted.
StationEditor::Item StationEditor::entry_confirm(Entry& e) {
  const std::string a = con_.ask_text("stnedit.confirm", e.p.confirmation, false);
  if (is_no(a)) return Item::Start;
  if (is_yes(a) || a.empty()) {
    e.s.sd_available = is_yes(e.sd_answer) ? 2 : 1;
    return Item::Accepted;
  }
  if (!e.p.edit) {
    // The refusal and the confirmation again are printed further down: wipe
    // what is left of the roughness help there first, or they are written
    // over its lines.
    const int row = con_.row();
    const int column = con_.column();
    for (int r = std::max(row, 16); r <= 23; ++r) {
      con_.locate(r, 1);
      con_.text(std::string(79, ' '));
    }
    con_.locate(row, column);
  }
  con_.beep();
  if (e.p.edit) {
    con_.line("WRONG ENTRY-- PLEASE TRY AGAIN");
    con_.end_line();
  } else {
    con_.end_line();
    con_.line("WRONG ENTRY--ENTER N OR Y");
  }
  return Item::Confirm;
}

// A refused answer of the add entry: the rows its question and answer took
// are blanked and the cursor goes back to the start of the question.
void StationEditor::ask_again_at(int row) {
  const int end = std::max(row, con_.row() - 1);
  for (int r = row; r <= end; ++r) {
    con_.locate(r, 1);
    con_.text(std::string(79, ' '));
  }
  con_.locate(row, 1);
}

// 8. The roughness help of the add dialogue, from row 16; each value's
// units digit in column 67.
void StationEditor::roughness_table() {
  struct Row {
    const char* description;
    const char* value;
    int whole_digits;
  };
  static const Row kRows[] = {
      {"SNOW, NO VEGETATION, MUD FLATS, NO OBSTACLES", "0.5", 1},
      {"RUNWAY, OPEN FLAT TERRAIN, GRASS, FEW ISOLATED OBSTACLES", "3", 1},
      {"LOW CROPS, OCCASIONAL LARGE OBSTACLES", "10", 2},
      {"HIGH CROPS, SCATTERED OBSTACLES", "25", 2},
      {"PARKLAND, BUSHES, NUMEROUS OBSTACLES", "50", 2},
      {"REGULAR LARGE OBSTACLE COVERAGE (SUBURB, FOREST)", "100", 3},
  };
  con_.locate(16, 1);
  con_.line(std::string(74, '-'));
  con_.line("           TERRAIN DESCRIPTION                         SURFACE ROUGHNESS (cm)");
  for (const Row& r : kRows) {
    con_.text(r.description).tab(67 - (r.whole_digits - 1)).text(r.value);
    con_.end_line();
  }
}

// 4. The new file replaces SD.DAT, then its stations are listed.  A failed
// replacement leaves SD.DAT as it was and ends the program with a message
// (ReplaceError).
bool StationEditor::finish_update(const std::string& contents) {
  edit_.replace(contents);
  con_.clear();
  con_.end_line();
  con_.line("NEW STATION FILE CONTAINS THE FOLLOWING STATIONS:");
  try {
    stations_ = read_station_file(settings_.file(kStationFile));
  } catch (const DataFileError& e) {
    con_.line(e.what());
    return false;
  }
  for (const StationRecord& s : stations_) show_number_and_name(s);
  last_station_number_ = stations_.empty() ? 0 : stations_.back().station_number;
  return true;
}

}  // namespace

int run_stnedit(Console& con, const Settings& settings) {
  StationEditor editor(con, settings);
  return editor.run();
}

}  // namespace korva
