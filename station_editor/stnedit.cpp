/*
 * Runs the operator's dialogue for listing, adding, editing and deleting the stations of SD.DAT.
 * The loop in run() is a state machine: each step asks or shows something and names the step that
 * follows. A change builds the complete new text of the file in a string and gives it to
 * finish_update(), which replaces SD.DAT and reads it back, so that stations_ matches the disk
 * again. The hold on the file is begun at the menu prompt, before the old stations are read, and
 * ended when the operator is asked about another option. Adding, editing and setting up a new file
 * share the dialogue in entry(), which is a smaller state machine.
 */
#include "station_editor/stnedit.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/data_file_edit.h"
#include "common/report.h"
#include "common/session.h"
#include "common/visible_text.h"
#include "platform/printer.h"
#include "station_editor/station_file.h"

namespace korva {

namespace {

constexpr const char* kStationFile = "SD.DAT";
constexpr const char* kNameRefusal = "NO CONTROL CHARACTERS IN A NAME--PLEASE TRY AGAIN";

// The prompts of the entry dialogue; editing and adding word them apart.
struct EntryPrompts {
  // Chooses the behaviour of entry() as well as the wording: when false the screen is cleared, a
  // refused name or units code is asked again on its own row, and the roughness table is drawn.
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

// A station whose units code is not 1 is taken as English, as the case
// input does.
bool metric(const StationRecord& s) { return s.station_units == 1; }

// Holds what the steps of run() hand to one another, since the locals of a step end with it. The
// console and the settings are kept by reference and must outlive the editor.
class StationEditor {
 public:
  StationEditor(Console& con, const Settings& settings)
      : con_(con),
        settings_(settings),
        printer_(settings.file(settings.print_file)),
        edit_(settings.file(kStationFile)) {}

  int run();

 private:
  // The order of the names has no effect. A step that leaves the variable unchanged is run again,
  // which is how a wrong answer gets its question repeated.
  enum class Step {
    Start,
    Menu,
    MenuPrompt,
    ListingPass,
    EditNumber,
    EditConfirm,
    EditTryAnother,
    AddWhere,
    NewFileWarning,
    NewFileExists,
    AddAnother,
    DeleteNumber,
    DeleteAnother,
    TryDifferent,
  };

  bool read_old_file();
  void full_listing();
  void show_full_record_on_screen(const StationRecord& s);
  void print_full_record(const StationRecord& s);
  void show_for_edit(const StationRecord& s);
  StationRecord entry(const EntryPrompts& p, float number);
  void ask_again_at(int row);
  void roughness_table();
  bool finish_update(const std::string& contents);

  Console& con_;
  const Settings& settings_;
  Printer printer_;
  // Held from reading SD.DAT for a change until the operation is over.
  DataFileEdit edit_;

  // Set only for the options that go through the listing pass, which uses it to choose the step
  // after the list.
  int menu_choice_ = 0;
  // Refilled by finish_update() after a change, so another add or delete starts from the new file.
  // Between the two steps of option 2 it holds the new station before that is on disk.
  std::vector<StationRecord> stations_;  // SD.DAT as read by the listing pass
  // Equals the number of stations, because the reader accepts only the numbers 1 to N in order; 0
  // for an empty file.
  float last_station_number_ = 0;
  // Number of the station that the new one follows; 0 puts the new one first.
  float insert_after_ = 0;
  // Added to the number of each station copied behind the point of change: 1 after an added
  // station, -1 after a deleted one.
  float renumber_shift_ = 0;
  // Index in stations_, counted from 0, kept from the choice of a number until the edit is
  // confirmed.
  std::size_t edit_index_ = 0;
};

// Returns 0 from each of its ends: option 6, a no to the new file warning, and no wish for another
// option. Exceptions are not caught here, so the end of input or a failed replacement goes on to
// the caller.
int StationEditor::run() {
  for (Step step = Step::Start;;) {
    switch (step) {
      case Step::Start:
        con_.clear();
        con_.line("THIS PROGRAM ALLOWS YOU TO ADD, EDIT, DELETE, OR PRINT DATA");
        con_.line("IN STATION FILE (SD.DAT)");
        step = Step::Menu;
        break;

      // 1. The menu.
      case Step::Menu:
        // Reached with no change open, both at the start and after TryDifferent, so end() has to
        // accept a call without a begin() before it.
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
        step = Step::MenuPrompt;
        break;

      case Step::MenuPrompt: {
        // The answer is compared as a float before it is cast, so 2.5 is not taken for 2. Like 0
        // or 7 it matches no option, and the prompt comes again without the menu.
        const float choice = con_.ask_number("stnedit.menu", "Choose one of the above ", false);
        con_.end_line();
        // A change starts from the file as it stands: no other program may
        // replace it until this one has.
        if (choice == 2 || choice == 3 || choice == 4 || choice == 5) edit_.begin();
        if (choice == 1 || choice == 3 || choice == 4 || choice == 5) {
          menu_choice_ = static_cast<int>(choice);
          step = Step::ListingPass;
        } else if (choice == 2) {
          // Option 2 goes round the listing pass: the old file is not parsed, so a malformed one
          // does not stop the setting up of a new one.
          step = Step::NewFileWarning;
        } else if (choice == 6) {
          return 0;
        }
        break;
      }

      // 2. The listing pass of options 1, 3, 4 and 5.
      case Step::ListingPass:
        // On failure the way leads through TryDifferent, which also ends the hold that options 3,
        // 4 and 5 have begun.
        if (!read_old_file()) {
          step = Step::TryDifferent;
          break;
        }
        if (menu_choice_ == 1) {
          full_listing();
          step = Step::TryDifferent;
          break;
        }
        for (const StationRecord& s : stations_) {
          con_.number(s.station_number).zone().text(s.station_name);
          con_.end_line();
        }
        if (menu_choice_ == 3) {
          // Without this test an empty file would trap the operator: the last number is 0, so
          // EditNumber would refuse every answer and ask for ever. Adding needs no such test, as a
          // station can be put first in an empty file.
          if (stations_.empty()) {
            con_.line("SD.DAT HOLDS NO STATIONS TO EDIT");
            step = Step::TryDifferent;
          } else {
            step = Step::EditNumber;
          }
        } else if (menu_choice_ == 4) {
          step = Step::AddWhere;
        } else {
          step = Step::DeleteNumber;
        }
        break;

      // 5. Edit: the station number, then the record shown for confirmation.
      case Step::EditNumber: {
        con_.end_line();
        const float k = con_.ask_number("stnedit.edit_number", "ENTER STATION NO. ", false);
        // The range is tested before the cast to long, so a huge answer does not reach the cast.
        // The cast then finds fractions: 2.5 becomes 2, which differs from the answer. After a
        // refusal the step is unchanged and the number is asked again.
        if (k < 1 || k > last_station_number_ || k != static_cast<float>(static_cast<long>(k))) {
          con_.beep();
          con_.text("THERE IS NO STATION").number(k).text("-- ENTER 1 TO").number(last_station_number_);
          con_.end_line();
          break;
        }
        // Stations are numbered from 1 without gaps, so station 3 is at index 2.
        edit_index_ = static_cast<std::size_t>(k) - 1;
        show_for_edit(stations_[edit_index_]);
        con_.end_line();
        con_.end_line();
        step = Step::EditConfirm;
        break;
      }

      case Step::EditConfirm: {
        const std::string a =
            con_.ask_text("stnedit.edit_confirm", "IS THIS THE STATION YOU WISH TO CHANGE(Y/N)? <Y>", false);
        // An empty answer counts as yes, the default shown in the prompt.
        if (is_yes(a) || a.empty()) {
          const StationRecord& old = stations_[edit_index_];
          // entry() starts from a blank record and takes over just the number, so every item has
          // to be typed again; the old values were only shown. Keeping the number keeps the file
          // in sequence.
          const StationRecord changed = entry(kEditPrompts, old.station_number);
          // The whole file is written again in the joined layout, including records that were read
          // from the split one.
          std::string out;
          for (std::size_t i = 0; i < stations_.size(); ++i)
            out += station_joined_layout(i == edit_index_ ? changed : stations_[i]);
          (void)finish_update(out);
          // The result of finish_update() is ignored because both outcomes lead to this question.
          step = Step::TryDifferent;
        } else if (is_no(a)) {
          con_.end_line();
          step = Step::EditTryAnother;
        } else {
          con_.beep();
          con_.line("INCORRECT ENTRY--PLEASE TRY AGAIN");
          con_.end_line();
          con_.end_line();
        }
        break;
      }

      case Step::EditTryAnother: {
        const std::string a = con_.ask_text("stnedit.edit_try_another", "DO YOU WISH TO TRY ANOTHER NUMBER(Y/N)", true);
        if (is_no(a)) {
          step = Step::TryDifferent;
        } else if (is_yes(a)) {
          step = Step::EditNumber;
        } else {
          con_.beep();
          con_.end_line();
          con_.line("INCORRECT ENTRY--PLEASE TRY AGAIN");
          con_.end_line();
        }
        break;
      }

      // 6. Add after a given station (0: first); past the last: appended.
      case Step::AddWhere: {
        con_.end_line();
        con_.line("AFTER WHAT STATION NUMBER DO YOU WISH TO ADD NEW STATION?");
        insert_after_ = con_.ask_number("stnedit.add_after", "(ENTER 0 IF YOU WANT NEW STATION TO BE FIRST)", true);
        renumber_shift_ = 0;
        // The new text has three parts: the stations up to the chosen one, the new station, and
        // the rest numbered one higher. With three stations and the answer 1, station 1 is copied,
        // the new one becomes 2, and the old 2 and 3 become 3 and 4.
        std::string out;
        std::size_t i = 0;
        if (insert_after_ > 0) {
          bool found = false;
          // The index is still advanced after the match, so i ends at the first station behind the
          // insertion point, where the last loop of this step goes on. For the answer 1 it stops
          // at index 1.
          for (; i < stations_.size() && !found; ++i) {
            out += station_split_layout(stations_[i]);
            found = stations_[i].station_number == insert_after_;
          }
          // No match means that all stations are copied already. With three stations the answer 9
          // becomes 3, and the new station is appended as number 4.
          if (!found) insert_after_ = stations_.empty() ? 0 : stations_.back().station_number;
        } else {
          // A negative answer is treated like 0.
          insert_after_ = 0;
        }
        // SD.DAT is still unchanged while the operator types; only finish_update() writes.
        out += station_joined_layout(entry(kAddPrompts, insert_after_ + 1));
        renumber_shift_ = 1;
        for (; i < stations_.size(); ++i) {
          // A copy is renumbered, so stations_ keeps agreeing with the file until the new one has
          // been read back.
          StationRecord moved = stations_[i];
          moved.station_number += renumber_shift_;
          out += station_split_layout(moved);
        }
        // False means that the new file was written but could not be read back, so there is no
        // valid list to add another station to.
        step = finish_update(out) ? Step::AddAnother : Step::TryDifferent;
        break;
      }

      // Option 2: a new file of one station.
      case Step::NewFileWarning: {
        con_.line("WARNING-- CURRENT STATION DATA FILE WILL BE DESTROYED.");
        con_.end_line();
        const std::string a = con_.ask_text("stnedit.new_file_continue", "DO YOU WISH TO CONTINUE (Y/N)", true);
        // A no ends the program here instead of going back to the menu. An answer that is_no()
        // does not accept continues.
        if (is_no(a)) return 0;
        insert_after_ = 0;
        // Replaces the stations in memory only. The old file stays on disk until the next step has
        // had its answer, and its single record must carry number 1 to be readable.
        stations_ = {entry(kAddPrompts, 1)};
        renumber_shift_ = 1;
        step = Step::NewFileExists;
        break;
      }

      case Step::NewFileExists:
        // The answer once decided whether the old file was deleted before
        // the rename; the replacement is atomic either way.
        (void)con_.ask_text("stnedit.new_file_exists", "DOES STATION DATA FILE CURRENTLY EXIST (Y/N)", true);
        step = finish_update(station_joined_layout(stations_.front())) ? Step::AddAnother : Step::TryDifferent;
        break;

      case Step::AddAnother: {
        // Anything but a yes counts as no. The edit is not ended between two additions, so one
        // begin() can be followed by several replace() calls.
        const std::string a =
            con_.ask_text("stnedit.add_another", "DO YOU WISH TO ADD ANOTHER STATION (Y/N) <N>", true);
        if (is_yes(a)) {
          step = Step::AddWhere;  // stations_ holds the new file
        } else {
          step = Step::TryDifferent;
        }
        break;
      }

      // 9. Delete: a number no station carries copies every station.
      case Step::DeleteNumber: {
        con_.end_line();
        const float k = con_.ask_number("stnedit.delete_number", "ENTER STATION NO. TO BE DELETED ", false);
        // Must be set back here, because a deletion just before, reached again through
        // DeleteAnother, has left it at -1 and the stations in front of the next one would be
        // renumbered too.
        renumber_shift_ = 0;
        std::string out;
        bool refused = false;
        // Stations before the deleted one keep their numbers and those behind it move down by one.
        // Deleting 2 out of three copies 1 unchanged, skips 2 and writes the old 3 as 2.
        for (const StationRecord& s : stations_) {
          if (s.station_number == k) {
            con_.end_line();
            con_.number(s.station_number).text(s.station_name);
            con_.end_line();
            // Stays empty until an answer can be understood; a wrong entry repeats only this
            // question and keeps the stations copied so far.
            std::optional<bool> drop;
            while (!drop) {
              const std::string a =
                  con_.ask_text("stnedit.delete_confirm", "IS THIS THE STATION YOU WISH TO DELETE(Y/N)? <Y>", false);
              // An empty answer deletes, as the default in the prompt says.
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
            if (*drop) {
              // Set before the station is skipped, so the shift applies from the very next one.
              renumber_shift_ = -1;
              continue;
            }
            refused = true;
            // Leaves only the loop over the stations. The flag carries the refusal past it, so the
            // partly built text is dropped and not written.
            break;
          }
          StationRecord moved = s;
          moved.station_number += renumber_shift_;
          out += station_split_layout(moved);
        }
        if (refused) break;  // the prompt of this step again, SD.DAT untouched
        step = finish_update(out) ? Step::DeleteAnother : Step::TryDifferent;
        break;
      }

      case Step::DeleteAnother: {
        const std::string a =
            con_.ask_text("stnedit.delete_another", "DO YOU WISH TO DELETE ANOTHER STATION (Y/N) <N>", true);
        // Yes: the stations as they now stand, without a listing.
        if (is_yes(a)) {
          step = Step::DeleteNumber;
        } else {
          step = Step::TryDifferent;
        }
        break;
      }

      // 10. Another option or the end.
      case Step::TryDifferent: {
        // Ended before the question, so that the file is not held while the operator decides.
        edit_.end();
        con_.end_line();
        const std::string a =
            con_.ask_text("stnedit.try_different", "DO YOU WISH TO TRY A DIFFERENT OPTION (Y/N) <N>", true);
        // Only a yes goes on; an empty answer ends the program.
        if (!is_yes(a)) return 0;
        con_.clear();
        // Goes to Menu and not to Start, so the introduction is shown once per run.
        step = Step::Menu;
        break;
      }
    }
  }
}

// SD.DAT as it stands; a missing or malformed file is reported and the
// option given up.
bool StationEditor::read_old_file() {
  try {
    // The assignment happens only after the whole file has been read. If reading throws, stations_
    // keeps its earlier contents, and the caller leaves the option without using them.
    stations_ = read_station_file(settings_.file(kStationFile));
  } catch (const DataFileError& e) {
    con_.line(e.what());
    con_.line("USE OPTION 2 TO SET UP A NEW SD.DAT FILE");
    return false;
  }
  // back() must not be called on an empty vector, hence the test.
  last_station_number_ = stations_.empty() ? 0 : stations_.back().station_number;
  return true;
}

// 3. Option 1: every record on the screen or the printer.
void StationEditor::full_listing() {
  // With no stations the question about screen or printer is not asked.
  if (stations_.empty()) return;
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
      // The printer listing has no pauses, so it skips the rest of the loop body.
      print_full_record(s);
      continue;
    }
    show_full_record_on_screen(s);
    const float n = s.station_number;
    // A record takes ten rows with its blank line, or eleven with an averaging time, so two
    // records make 20 to 22. The pause depends on the station number and comes after these four
    // only; from 9 on the listing runs through.
    if (n == 2 || n == 4 || n == 6 || n == 8) {
      con_.end_line();
      con_.ask_continue("stnedit.listing_continue", "PRESS <RETURN> TO CONTINUE");
    }
  }
}

void StationEditor::show_full_record_on_screen(const StationRecord& s) {
  con_.end_line();
  con_.number(s.station_number).zone().text(s.station_name);
  con_.end_line();
  con_.line(metric(s) ? "UNITS----------------------------- METRIC" : "UNITS----------------------------- ENGLISH");
  // Only code 2 counts as available. For other codes the averaging time is left out of the
  // listing.
  const bool sd = s.sd_available == 2;
  con_.line(sd ? "STANDARD DEV. OF WD AVAILABLE----- YES" : "STANDARD DEV. OF WD AVAILABLE----- NO");
  if (sd) {
    con_.text("STANDARD DEV. AVE. TIME (min)-----").number(s.sd_averaging_time);
    con_.end_line();
  }
  con_.text("LATITUDE------------------------- ").number(s.latitude);
  con_.end_line();
  con_.text("LONGITUDE------------------------ ").number(s.longitude);
  con_.end_line();
  con_.text("SURFACE ROUGHNESS (cm)----------- ").number(s.wind_roughness);
  con_.end_line();
  // The units code only selects the label; the stored height is shown without conversion, and so
  // is the elevation below.
  con_.text(metric(s) ? "HEIGHT OF WIND MEASUREMENT (m)--- " : "HEIGHT OF WIND MEASUREMENT (ft)-- ")
      .number(s.wind_height);
  con_.end_line();
  con_.text("TIME DIFFERENCE(Greenwich-local)- ").number(s.gmt_minus_lst);
  con_.end_line();
  con_.text(metric(s) ? "STATION ELEVATION (m)------------ " : "STATION ELEVATION (ft)----------- ")
      .number(s.elevation);
  con_.end_line();
}

// Gives the same items as the screen listing but builds each one as a complete line for the
// printer. A change to the items of one listing has to be made in the other as well.
void StationEditor::print_full_record(const StationRecord& s) {
  printer_.print_line(Line().number(s.station_number).zone().text(s.station_name));
  printer_.print_line(metric(s) ? "UNITS------------------------------ METRIC"
                                : "UNITS------------------------------ ENGLISH");
  const bool sd = s.sd_available == 2;
  printer_.print_line(sd ? "STANDARD DEV. OF WD AVAILABLE------- YES" : "STANDARD DEV. OF WD AVAILABLE------- NO");
  if (sd) printer_.print_line(Line("STANDARD DEV. AVE. TIME (min)-------").number(s.sd_averaging_time));
  printer_.print_line(Line("LATITUDE------------------------- ").number(s.latitude));
  printer_.print_line(Line("LONGITUDE------------------------ ").number(s.longitude));
  printer_.print_line(Line("SURFACE ROUGHNESS (cm)----------- ").number(s.wind_roughness));
  printer_.print_line(
      Line(metric(s) ? "HEIGHT OF WIND MEASUREMENT (m)--- " : "HEIGHT OF WIND MEASUREMENT (ft)-- ")
          .number(s.wind_height));
  printer_.print_line(Line("TIME DIFFERENCE(Greenwich-local)- ").number(s.gmt_minus_lst));
  printer_.print_line(
      Line(metric(s) ? "STATION ELEVATION (m)----------- " : "STATION ELEVATION (ft)---------- ")
          .number(s.elevation));
  // The blank line follows the record here, while on the screen it comes before.
  printer_.print_line("");
}

// 5. The record offered for editing, every item with its code or value.
void StationEditor::show_for_edit(const StationRecord& s) {
  con_.number(s.station_number).text(s.station_name);
  con_.end_line();
  con_.text("UNITS--------------------------- ").number(s.station_units);
  con_.end_line();
  con_.text("SD OPTION----------------------- ").number(s.sd_available);
  con_.end_line();
  // Shown whatever the SD option is, unlike in the full listing, so the operator sees every stored
  // item before changing the record.
  con_.text("SD AVERAGING TIME (min)--------- ").number(s.sd_averaging_time);
  con_.end_line();
  con_.text("LATITUDE------------------------ ").number(s.latitude);
  con_.end_line();
  con_.text("LONGITUDE----------------------- ").number(s.longitude);
  con_.end_line();
  con_.text("SURFACE ROUGHNESS (cm)---------- ").number(s.wind_roughness);
  con_.end_line();
  con_.text(metric(s) ? "HEIGHT OF WIND MEASUREMENT (m)-- " : "HEIGHT OF WIND MEASUREMENT (ft)- ")
      .number(s.wind_height);
  con_.end_line();
  con_.text("TIME DIFFERENCE ---------------- ").number(s.gmt_minus_lst);
  con_.end_line();
  con_.text(metric(s) ? "STATION ELEVATION (m)----------- " : "STATION ELEVATION (ft)---------- ")
      .number(s.elevation);
  con_.end_line();
}

// 7. The entry dialogue of one station, until the operator confirms it.
StationRecord StationEditor::entry(const EntryPrompts& p, float number) {
  // Name, Units and Confirm can refuse an answer, so each is a state that can be repeated alone.
  // The other states take their answers as given. Only a no at Confirm goes back to Start.
  enum class Item { Start, Name, Units, SdQuestion, Position, Roughness, Heights, Confirm };
  // Lives outside the loop so that answers last from state to state. After a no at Confirm the
  // items are all asked and overwritten again; the number, set once from the caller, stays.
  StationRecord s;
  s.station_number = number;
  std::string sd_answer;
  for (Item item = Item::Start;;) {
    switch (item) {
      case Item::Start:
        // Editing leaves the old record on the screen for reference. Adding needs a cleared
        // screen, because the table further down is drawn at fixed rows.
        if (p.edit) {
          con_.end_line();
        } else {
          con_.clear();
        }
        item = Item::Name;
        break;

      // An empty name would leave the name's line empty, and a reader would
      // take the next item as the name: asked again in both dialogues.  A
      // name with control characters would act on the terminals it is
      // listed on: refused.
      case Item::Name: {
        // Noted before the question, as the start of the rows to blank if the answer is refused.
        const int row = con_.row();
        s.station_name = con_.ask_text("stnedit.name", p.name, true);
        const bool control = holds_control_characters(con_.typed_line());
        if (control) con_.beep();
        // A refused name is wiped and asked again in place when adding. When editing, control
        // characters get a message, and an empty name just brings the question again.
        if (!control && !s.station_name.empty()) {
          item = Item::Units;
        } else if (!p.edit) {
          ask_again_at(row);
        } else if (control) {
          con_.line(kNameRefusal);
        }
        break;
      }

      // The add entry asks each item on its own row: a refused answer is
      // asked again in its place, so the rows below stay where the roughness
      // is asked.
      case Item::Units: {
        const int row = con_.row();
        s.station_units = con_.ask_number("stnedit.units", p.units, true);
        // The code must be settled before the Heights state, where metric() uses it to choose
        // between metres and feet in the prompts.
        if (s.station_units >= 1 && s.station_units <= 2) {
          item = Item::SdQuestion;
        } else if (!p.edit) {
          ask_again_at(row);
        }
        break;
      }

      case Item::SdQuestion:
        sd_answer = con_.ask_text("stnedit.sd_known", p.sd_question, true);
        // A no stores 0 without asking, which also clears a time left from an earlier round that
        // was not confirmed.
        s.sd_averaging_time = is_no(sd_answer) ? 0 : con_.ask_number("stnedit.sd_time", p.sd_time, true);
        item = Item::Position;
        break;

      case Item::Position: {
        s.latitude = con_.ask_number("stnedit.latitude", p.latitude, true);
        s.longitude = con_.ask_number("stnedit.longitude", p.longitude, true);
        if (!p.edit) {
          // Under the longitude: row 6, or row 7 after an averaging time
          // (lower still when a long name took two rows).
          const int below_longitude = con_.row();
          roughness_table();
          // Drawing the table has moved the cursor below row 16. Back here, the four remaining
          // questions take rows 6 to 9, or 7 to 10 after an averaging time, and stay above the
          // table.
          con_.locate(below_longitude, 1);
        }
        item = Item::Roughness;
        break;
      }

      case Item::Roughness:
        s.wind_roughness = con_.ask_number("stnedit.roughness", p.roughness, true);
        item = Item::Heights;
        break;

      case Item::Heights:
        // The value is stored in the unit named by the prompt, without conversion.
        s.wind_height = con_.ask_number("stnedit.wind_height",
                                        metric(s) ? "HEIGHT OF WIND MEASUREMENT (m)-------------- "
                                                  : "HEIGHT OF WIND MEASUREMENT (ft)------------- ",
                                        true);
        s.gmt_minus_lst = con_.ask_number("stnedit.gmt_minus_lst", p.time_difference, true);
        s.elevation = con_.ask_number("stnedit.elevation",
                                      metric(s) ? "STATION ELEVATION (m)----------------------- "
                                                : "STATION ELEVATION (ft)---------------------- ",
                                      true);
        con_.end_line();
        item = Item::Confirm;
        break;

      case Item::Confirm: {
        const std::string a = con_.ask_text("stnedit.confirm", p.confirmation, false);
        if (is_no(a)) {
          item = Item::Start;
        } else if (is_yes(a) || a.empty()) {
          // The yes or no becomes the file's code only now: 2 for a yes, otherwise 1.
          s.sd_available = is_yes(sd_answer) ? 2 : 1;
          return s;
        } else {
          if (!p.edit) {
            // The refusal and the confirmation again are printed further
            // down: wipe what is left of the roughness help there first, or
            // they are written over its lines.
            const int row = con_.row();
            const int column = con_.column();
            // The table fills eight rows, 16 to 23: a rule, a heading and six values. If the
            // cursor is already below 16, wiping starts at its row, so that the messages above it
            // remain.
            for (int r = std::max(row, 16); r <= 23; ++r) {
              con_.locate(r, 1);
              // 79 blanks and not 80, since on an 80-column screen a character in the last column
              // can push the cursor to the next row.
              con_.text(std::string(79, ' '));
            }
            // The wiping moved the cursor; the refusal has to continue from where the confirmation
            // was answered.
            con_.locate(row, column);
          }
          con_.beep();
          if (p.edit) {
            con_.line("WRONG ENTRY-- PLEASE TRY AGAIN");
            con_.end_line();
          } else {
            con_.end_line();
            con_.line("WRONG ENTRY--ENTER N OR Y");
          }
        }
        break;
      }
    }
  }
}

// A refused answer of the add entry: the rows its question and answer took
// are blanked and the cursor goes back to the start of the question.
void StationEditor::ask_again_at(int row) {
  // The answer ended its line, so the last row used is the one above the cursor. A question at row
  // 2 whose answer ran into row 3 leaves the cursor at 4, and rows 2 and 3 are blanked. The
  // maximum makes sure that at least the question's own row is wiped.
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
    // Digits before the decimal point: 1 for 0.5 and 3 for 100. It must agree with the text of the
    // value, or the column is no longer aligned.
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
  // Leaves the cursor below the table, so the caller has to save its row first and go back to it.
  con_.locate(16, 1);
  con_.line(std::string(74, '-'));
  con_.line("           TERRAIN DESCRIPTION                         SURFACE ROUGHNESS (cm)");
  for (const Row& r : kRows) {
    // A value starts one column further left for each extra whole digit: 3 at column 67, 10 at 66
    // and 100 at 65.
    con_.text(r.description).tab(67 - (r.whole_digits - 1)).text(r.value);
    con_.end_line();
  }
}

// 4. The new file replaces SD.DAT, then its stations are listed.  A failed
// replacement leaves SD.DAT as it was and ends the program with a message
// (ReplaceError).
bool StationEditor::finish_update(const std::string& contents) {
  // Comes before anything is cleared or listed: if it throws, the lines below do not run and no
  // list of a new file appears.
  edit_.replace(contents);
  con_.clear();
  con_.end_line();
  con_.line("NEW STATION FILE CONTAINS THE FOLLOWING STATIONS:");
  try {
    // Read back from disk and not taken from memory, so the list shows what the file really holds
    // and its numbering is checked again. On failure the replacement has already taken place;
    // false tells the caller not to offer a further change.
    stations_ = read_station_file(settings_.file(kStationFile));
  } catch (const DataFileError& e) {
    con_.line(e.what());
    return false;
  }
  for (const StationRecord& s : stations_) {
    con_.number(s.station_number).zone().text(s.station_name);
    con_.end_line();
  }
  last_station_number_ = stations_.empty() ? 0 : stations_.back().station_number;
  return true;
}

}  // namespace

// The editor lives for this call only, so the printer and the edit object it owns are destroyed
// with it when the dialogue ends.
int run_stnedit(Console& con, const Settings& settings) {
  StationEditor editor(con, settings);
  return editor.run();
}

}  // namespace korva
