#include "dialogues/chemical_editor/chemedit.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "model/files/chemical_file.h"
#include "session/data_file_edit.h"
#include "session/report.h"
#include "session/session.h"
#include "console/visible_text.h"
#include "platform/printer.h"

namespace korva {

namespace {

constexpr const char* kChemicalFile = "CH.DAT";
constexpr const char* kContinue = "Press <ENTER> to continue";
constexpr const char* kContinueOrQuit = "Press <ENTER> to continue, or <Q> to quit ";
constexpr const char* kTryAnother = "DO YOU WISH TO TRY ANOTHER NUMBER (Y/N)";

// A number of the record as the editor shows and asks it: its question
// key, its label in the listings (also the prompt of the edit of all data),
// its prompt in the add entry, and for the four exposure limits their label
// in the record shown for an edit.  The fields are those of the file
// description, in its order.
struct ShownNumber {
  float ChemicalRecord::*field;
  const char* key;
  const char* label;
  const char* add_prompt;
  const char* limit_label = nullptr;
};

constexpr std::array<ShownNumber, ChemicalRecord::kNumbers> kShown = {{
    {&ChemicalRecord::twa_ppm, "chemedit.twa_ppm", "TWA(ppm) ", "TWA(ppm) ", "TWA(ppm): "},
    {&ChemicalRecord::twa_mg_m3, "chemedit.twa_mg_m3", "TWA(mg/m3) ", "TWA(mg/m3) ", "TWA(mg/m3): "},
    {&ChemicalRecord::stel_ppm, "chemedit.stel_ppm", "STEL(ppm) ", "STEL(ppm) ", "STEL(ppm): "},
    {&ChemicalRecord::stel_mg_m3, "chemedit.stel_mg_m3", "STEL(mg/m3) ", "STEL(mg/m3) ", "STEL(mg/m3): "},
    {&ChemicalRecord::molecular_weight, "chemedit.molecular_weight", "MOLECULAR WEIGHT ", "MOLECULAR WEIGHT "},
    {&ChemicalRecord::boiling_point_k, "chemedit.boiling_temp", "BOILING TEMP(K) ", "BOILING TEMP(K) "},
    {&ChemicalRecord::critical_temp_k, "chemedit.critical_temp", "CRITICAL TEMP(K) ", "CRITICAL TEMP(K) "},
    {&ChemicalRecord::critical_pressure_atm, "chemedit.critical_pressure", "CRITICAL PRES(atm) ",
     "CRITICAL PRES(atm) "},
    {&ChemicalRecord::critical_volume, "chemedit.critical_volume", "CRITICAL VOL(cm3/g-mole) ",
     "CRITICAL VOL(cm3/g-mole) "},
    {&ChemicalRecord::vp_constant_a, "chemedit.vp_constant_a", "VAPOR PRES CONSTANT, A", "VAPOR PRES CONSTANT, A"},
    {&ChemicalRecord::vp_constant_b, "chemedit.vp_constant_b", "VAPOR PRES CONSTANT, B", "VAPOR PRES CONSTANT, B"},
    {&ChemicalRecord::vp_constant_c, "chemedit.vp_constant_c", "VAPOR PRES CONSTANT, C", "VAPOR PRES CONSTANT, C"},
    {&ChemicalRecord::density_constant_a, "chemedit.density_constant_a", "LIQUID DENSITY CONSTANT ",
     "LIQUID DENSITY CONSTANT, A"},
    {&ChemicalRecord::density_constant_b, "chemedit.density_constant_b", "LIQUID DENSITY CONSTANT ",
     "LIQUID DENSITY CONSTANT, B"},
    {&ChemicalRecord::molecular_diameter, "chemedit.molecular_diameter", "EFFECTIVE DIAM OF MOLECULE(A) ",
     "EFFECTIVE DIAM OF MOLECULE(A) "},
    {&ChemicalRecord::molecular_interaction_energy, "chemedit.interaction_energy",
     "ENERGY OF MOLECULAR INTERACTION(J) ", "ENERGY OF MOLECULAR INTERACTION(J) "},
}};

// The table follows the file description: the same fields in the same order.
constexpr bool follows_the_file() {
  for (std::size_t i = 0; i < kShown.size(); ++i)
    if (kShown[i].field != kChemicalNumbers[i].field) return false;
  return true;
}
static_assert(follows_the_file());

bool is_limit(const ShownNumber& n) { return n.limit_label != nullptr; }

// The advice of the add entry, between an empty line before and after,
// shown before the number it is about.
struct Advice {
  float ChemicalRecord::*before;
  std::array<const char*, 5> lines;
};

constexpr Advice kAddAdvice[] = {
    {&ChemicalRecord::critical_temp_k,
     {" IF BOILING TEMP < AMBIENT TEMP, CHEM IS GAS.  ENTER 0 FOR REMAINING VARIABLES"}},
    {&ChemicalRecord::vp_constant_a,
     {"FOR VAPOR PRESSURE, ENTER ONE OF THE FOLLOWING:", "   3 CONSTANTS FOR ANTOINE EQ (A,B,C)",
      "   2 CONSTANTS FOR FROST-KALKWARF EQ (A,B,C=0)", "     (can not be used if crit. pres. or vol. is unknown)",
      "   VAPOR PRESSURE (ATM)  (A,B=0,C=0)"}},
    {&ChemicalRecord::density_constant_a,
     {"FOR LIQUID DENSITY, ENTER ONE OF THE FOLLOWING:", "   2 CONSTANTS FOR GUGGENHEIM EQ (A,B)",
      "    (can not be used if crit. pres. or temp. is unknown)", "   LIQUID DENSITY(g/cm3) (A,B=0)",
      "    (if unknown, enter A=1)"}},
    {&ChemicalRecord::molecular_diameter, {" IF CRITICAL TEMP IS UNKNOWN, ENTER 0 FOR THE NEXT 2 VARIABLES"}},
};

// Column of the values in the printer listing of full records.
constexpr int kPrinterValueColumn = 45;

enum class Answer { Yes, No };

bool is_multiple_of_23(float n) { return n > 0 && std::fmod(n, 23.0f) == 0; }

class ChemicalEditor {
 public:
  ChemicalEditor(Console& con, const Settings& settings)
      : con_(con),
        settings_(settings),
        printer_(settings.file(settings.print_file)),
        edit_(settings.file(kChemicalFile), settings.files()) {}

  int run();

 private:
  // The numbered steps of each choice, and the end of the program.
  enum class Step {
    Start,
    ReturnToMenu,
    Menu,
    MenuChoice,
    // Choice 1, display or print data.
    ListNamesOnly,   // 1
    ListRoute,       // 2
    ListWanted,      // 3
    ListNames,       // 5
    ListRecord,      // 6
    ListNextWanted,  // 6, printer listing of one chemical
    ListEnd,         // 4, end of the file
    // Choices 2 and 3, edit exposure limits or all data.
    EditNumber,   // 1, 2
    EditShow,     // 3
    EditConfirm,  // 4
    EditTryAnother,
    EditEntry,    // 5
    EditCorrect,  // 6
    EditWrite,    // 7
    // Choice 4, add chemical.
    AddAtBeginning,  // 1
    AddAtEnd,        // 2
    AddAfterWhat,    // 3
    AddOpen,         // 4
    AddCopy,         // 5
    AddComeNext,
    AddTryAnother,
    AddEntry,   // 6
    AddReview,  // 7
    AddWrite,   // 8
    AddMore,
    // Choice 5, delete chemical.
    DeleteNumber,     // 1, 2
    DeleteCopy,       // 3
    DeleteCandidate,  // 4
    DeleteTryAnother,
    DeleteEnd,  // 5
    End,
  };

  Step run_step(Step step);
  Step start();
  Step return_to_menu();
  Step menu();
  Step menu_choice();
  Step list_names_only();
  Step list_route();
  Step list_wanted();
  Step list_names();
  Step list_record();
  Step list_next_wanted();
  Step list_end();
  Step edit_number();
  Step edit_show();
  Step edit_confirm();
  Step edit_try_another();
  Step edit_entry();
  Step edit_correct();
  Step edit_write();
  Step add_at_beginning();
  Step add_at_end();
  Step add_after_what();
  Step add_open();
  Step add_copy();
  Step add_come_next();
  Step add_try_another();
  Step add_entry();
  Step add_review();
  Step add_write();
  Step add_more();
  Step delete_number();
  Step delete_copy();
  Step delete_candidate();
  Step delete_try_another();
  Step delete_end();

  bool read_old_file();
  void reopen();
  bool refuse_number(float n);
  Answer ask_yes_no(std::string_view key, std::string_view prompt, bool question_mark,
                    std::optional<Answer> empty = std::nullopt);
  void wrong_entry();
  std::string ask_name();
  void show_number_and_name(const ChemicalRecord& c);
  void show_full_record(const ChemicalRecord& c);
  void print_full_record(const ChemicalRecord& c);
  void show_for_edit(const ChemicalRecord& c);
  void update();

  Console& con_;
  const Settings& settings_;
  Printer printer_;
  // Held from reading CH.DAT for a change until the operation is over.
  DataFileEdit edit_;

  int choice_ = 0;
  std::vector<ChemicalRecord> old_;  // CH.DAT as read at the start of the operation
  std::size_t next_ = 0;             // next record of CH.DAT to read
  std::string copy_;                 // the work file as written so far
  ChemicalRecord record_;            // the record buffer

  // Listing.
  bool names_only_ = false;
  bool printer_listing_ = false;
  bool number_typed_ = false;
  float wanted_ = 0;

  // Adding and deleting.
  bool at_beginning_ = false;
  float insert_after_ = 0;
  bool insert_done_ = false;
  bool first_entry_ = true;
  float new_number_ = 0;
  float delete_number_ = 0;
};

int ChemicalEditor::run() {
  for (Step step = Step::Start; step != Step::End;) step = run_step(step);
  return 0;
}

ChemicalEditor::Step ChemicalEditor::run_step(Step step) {
  switch (step) {
    case Step::Start: return start();
    case Step::ReturnToMenu: return return_to_menu();
    case Step::Menu: return menu();
    case Step::MenuChoice: return menu_choice();
    case Step::ListNamesOnly: return list_names_only();
    case Step::ListRoute: return list_route();
    case Step::ListWanted: return list_wanted();
    case Step::ListNames: return list_names();
    case Step::ListRecord: return list_record();
    case Step::ListNextWanted: return list_next_wanted();
    case Step::ListEnd: return list_end();
    case Step::EditNumber: return edit_number();
    case Step::EditShow: return edit_show();
    case Step::EditConfirm: return edit_confirm();
    case Step::EditTryAnother: return edit_try_another();
    case Step::EditEntry: return edit_entry();
    case Step::EditCorrect: return edit_correct();
    case Step::EditWrite: return edit_write();
    case Step::AddAtBeginning: return add_at_beginning();
    case Step::AddAtEnd: return add_at_end();
    case Step::AddAfterWhat: return add_after_what();
    case Step::AddOpen: return add_open();
    case Step::AddCopy: return add_copy();
    case Step::AddComeNext: return add_come_next();
    case Step::AddTryAnother: return add_try_another();
    case Step::AddEntry: return add_entry();
    case Step::AddReview: return add_review();
    case Step::AddWrite: return add_write();
    case Step::AddMore: return add_more();
    case Step::DeleteNumber: return delete_number();
    case Step::DeleteCopy: return delete_copy();
    case Step::DeleteCandidate: return delete_candidate();
    case Step::DeleteTryAnother: return delete_try_another();
    case Step::DeleteEnd: return delete_end();
    case Step::End: break;
  }
  return Step::End;
}

ChemicalEditor::Step ChemicalEditor::start() {
  con_.clear();
  con_.line("THIS PROGRAM ALLOWS YOU TO ADD, CHANGE, DELETE, OR PRINT DATA IN <CH.DAT>");
  return Step::Menu;
}

ChemicalEditor::Step ChemicalEditor::return_to_menu() {
  edit_.end();
  con_.clear();
  con_.end_line();
  con_.line("SELECT OPTION");
  return Step::Menu;
}

ChemicalEditor::Step ChemicalEditor::menu() {
  edit_.end();
  insert_after_ = 0;
  insert_done_ = false;
  at_beginning_ = false;
  con_.end_line();
  con_.line("1--display or print data");
  con_.line("2--edit exposure limits for specific chemical");
  con_.line("3--edit data for specific chemical");
  con_.line("4--add chemical");
  con_.line("5--delete chemical");
  con_.line("6--quit");
  con_.line("---------------------------");
  return Step::MenuChoice;
}

// A choice outside 1 to 6 brings the prompt again.
ChemicalEditor::Step ChemicalEditor::menu_choice() {
  const float choice = con_.ask_number("chemedit.menu", "Choose one of the above ", false);
  con_.end_line();
  if (choice == 6) return Step::End;
  if (choice != 1 && choice != 2 && choice != 3 && choice != 4 && choice != 5) return Step::MenuChoice;
  choice_ = static_cast<int>(choice);
  // A change starts from the file as it stands: no other program may
  // replace it until this one has.
  if (choice_ != 1) edit_.begin();
  if (!read_old_file()) return Step::ReturnToMenu;
  if ((choice_ == 2 || choice_ == 3) && old_.empty()) {
    con_.beep();
    con_.line("CH.DAT HOLDS NO CHEMICALS TO EDIT");
    con_.ask_continue("chemedit.continue", kContinue);
    return Step::ReturnToMenu;
  }
  static constexpr Step kFirst[] = {Step::ListNamesOnly, Step::EditNumber, Step::EditNumber, Step::AddAtBeginning,
                                    Step::DeleteNumber};
  return kFirst[choice_ - 1];
}

// Choice 1, step 1: names only or full records.
ChemicalEditor::Step ChemicalEditor::list_names_only() {
  names_only_ =
      ask_yes_no("chemedit.names_only", "DO YOU WANT CHEMICAL NUMBER AND NAME ONLY (Y/N)", true) == Answer::Yes;
  return Step::ListRoute;
}

// Step 2: screen or printer.
ChemicalEditor::Step ChemicalEditor::list_route() {
  const std::string a = con_.ask_text("chemedit.listing_route", "DO YOU WANT SCREEN OR PRINTER LISTING (S/P)", true);
  if (a == "P" || a == "p" || a == "S" || a == "s") {
    printer_listing_ = a == "P" || a == "p";
    reopen();
    return names_only_ ? Step::ListNames : Step::ListWanted;
  }
  wrong_entry();
  return Step::ListRoute;
}

// Step 3: one chemical or all of them.  A number no record carries is
// refused here rather than searched for past the end of the file.
ChemicalEditor::Step ChemicalEditor::list_wanted() {
  const std::string a =
      con_.ask_text("chemedit.listing_number", "ENTER CHEMICAL NO. OR PRESS <ENTER> FOR COMPLETE LISTING ", false);
  number_typed_ = !a.empty();
  const std::optional<float> n = number_answer(a);
  if (!n) {
    con_.redo_from_start();
    return Step::ListWanted;
  }
  wanted_ = *n;
  if (number_typed_ && refuse_number(wanted_)) return Step::ListWanted;
  reopen();
  return Step::ListRecord;
}

// Step 5: numbers and names; the screen pauses after every 23rd.
ChemicalEditor::Step ChemicalEditor::list_names() {
  while (next_ < old_.size()) {
    const ChemicalRecord& c = old_[next_++];
    show_number_and_name(c);
    if (printer_listing_) {
      printer_.print_line(Line().number(c.chemical_number).text(c.chemical_name));
    } else if (is_multiple_of_23(c.chemical_number)) {
      con_.ask_continue("chemedit.listing_continue", kContinue);
      if (next_ >= old_.size()) return Step::ReturnToMenu;
    }
  }
  return Step::ListEnd;
}

// Step 6: full records, one at a time.
ChemicalEditor::Step ChemicalEditor::list_record() {
  if (next_ >= old_.size()) return Step::ListEnd;
  const ChemicalRecord& c = old_[next_++];
  if (number_typed_ && c.chemical_number != wanted_) return Step::ListRecord;
  show_full_record(c);
  for (int i = 0; i < 5; ++i) con_.end_line();
  if (!printer_listing_) {
    if (!con_.ask_text("chemedit.listing_quit", kContinueOrQuit, false).empty()) return Step::ReturnToMenu;
    con_.end_line();
    return number_typed_ ? Step::ListWanted : Step::ListRecord;
  }
  print_full_record(c);
  if (!number_typed_) return Step::ListRecord;
  return con_.ask_text("chemedit.listing_quit", kContinueOrQuit, false).empty() ? Step::ListNextWanted
                                                                                : Step::ReturnToMenu;
}

// The printer listing of one chemical goes on with another number.
ChemicalEditor::Step ChemicalEditor::list_next_wanted() {
  const float n = con_.ask_number("chemedit.listing_next", "ENTER CHEMICAL NO. ", false);
  if (refuse_number(n)) return Step::ListNextWanted;
  wanted_ = n;
  reopen();
  return Step::ListRecord;
}

// Step 4, at the end of the file.
ChemicalEditor::Step ChemicalEditor::list_end() {
  con_.ask_continue("chemedit.continue", kContinue);
  return Step::ReturnToMenu;
}

// Choices 2 and 3, steps 1 and 2: the chemical, and the records before it
// copied unchanged.  A number beyond the last is refused.
ChemicalEditor::Step ChemicalEditor::edit_number() {
  const float n = con_.ask_number("chemedit.edit_number", "ENTER CHEMICAL NO. ", false);
  if (refuse_number(n)) return Step::EditNumber;
  reopen();
  const std::size_t index = static_cast<std::size_t>(n) - 1;
  while (next_ < index) copy_ += chemical_joined_layout(old_[next_++]);
  record_ = old_[next_++];
  return Step::EditShow;
}

// Step 3: the record as it stands.
ChemicalEditor::Step ChemicalEditor::edit_show() {
  con_.clear();
  show_for_edit(record_);
  con_.end_line();
  con_.end_line();
  return Step::EditConfirm;
}

// Step 4.  A refusal leaves CH.DAT as it was.
ChemicalEditor::Step ChemicalEditor::edit_confirm() {
  if (ask_yes_no("chemedit.edit_confirm", "IS THIS THE CHEMICAL YOU WISH TO CHANGE (Y/N)? <Y>", false, Answer::Yes) ==
      Answer::Yes)
    return Step::EditEntry;
  con_.end_line();
  return Step::EditTryAnother;
}

ChemicalEditor::Step ChemicalEditor::edit_try_another() {
  return ask_yes_no("chemedit.try_another", kTryAnother, true) == Answer::Yes ? Step::EditNumber : Step::ReturnToMenu;
}

// Step 5: the new values, with the listing labels; choice 2 asks the limits
// only, and fields not asked keep their values.
ChemicalEditor::Step ChemicalEditor::edit_entry() {
  const bool all = choice_ == 3;
  if (all) {
    con_.line("  (IF VALUE UNKNOWN, ENTER 0)");
    record_.chemical_name = ask_name();
  }
  for (const ShownNumber& n : kShown) {
    if (!all && !is_limit(n)) continue;
    if (n.field == &ChemicalRecord::vp_constant_a) con_.line("Vapor pressure units are atmospheres");
    record_.*n.field = con_.ask_number(n.key, n.label, true);
  }
  con_.end_line();
  return Step::EditCorrect;
}

// Step 6.
ChemicalEditor::Step ChemicalEditor::edit_correct() {
  return ask_yes_no("chemedit.edit_data_confirm", "ARE THESE DATA CORRECT (Y/N)? <Y>", false, Answer::Yes) ==
                 Answer::Yes
             ? Step::EditWrite
             : Step::EditEntry;
}

// Step 7: the record with its number as read, then the rest unchanged.
ChemicalEditor::Step ChemicalEditor::edit_write() {
  copy_ += chemical_joined_layout(record_);
  while (next_ < old_.size()) copy_ += chemical_joined_layout(old_[next_++]);
  update();
  return Step::ReturnToMenu;
}

// Choice 4, steps 1 to 3: where the new chemical goes.
ChemicalEditor::Step ChemicalEditor::add_at_beginning() {
  if (ask_yes_no("chemedit.add_first", "DO YOU WISH TO ADD TO BEGINNING OF FILE (Y/N)", true) == Answer::No)
    return Step::AddAtEnd;
  at_beginning_ = true;
  return Step::AddOpen;
}

ChemicalEditor::Step ChemicalEditor::add_at_end() {
  return ask_yes_no("chemedit.add_last", "DO YOU WISH TO ADD TO END OF FILE (Y/N)", true) == Answer::Yes
             ? Step::AddOpen
             : Step::AddAfterWhat;
}

ChemicalEditor::Step ChemicalEditor::add_after_what() {
  insert_after_ =
      con_.ask_number("chemedit.add_after", "AFTER WHAT CHEMICAL NUMBER DO YOU WISH TO INSERT NEW CHEMICAL", true);
  return Step::AddOpen;
}

// Step 4.
ChemicalEditor::Step ChemicalEditor::add_open() {
  reopen();
  first_entry_ = true;
  new_number_ = 1;
  return at_beginning_ ? Step::AddEntry : Step::AddCopy;
}

// Step 5: copy record by record, one number higher once the new chemical is
// in; the new one comes after the chosen number, or at the end when no
// record carries it.
ChemicalEditor::Step ChemicalEditor::add_copy() {
  if (next_ >= old_.size()) {
    if (!insert_done_) return Step::AddEntry;
    update();
    return Step::ReturnToMenu;
  }
  ChemicalRecord c = old_[next_++];
  const bool after_this = !insert_done_ && c.chemical_number == insert_after_;
  if (insert_done_) c.chemical_number += 1;
  show_number_and_name(c);
  copy_ += chemical_split_layout(c);
  new_number_ = c.chemical_number + 1;
  if (!after_this) return Step::AddCopy;
  insert_done_ = true;
  con_.end_line();
  con_.end_line();
  return Step::AddComeNext;
}

ChemicalEditor::Step ChemicalEditor::add_come_next() {
  if (ask_yes_no("chemedit.add_next", "DO YOU WANT THE CHEMICAL TO COME NEXT (Y/N)? <Y>", false, Answer::Yes) ==
      Answer::Yes)
    return Step::AddEntry;
  return Step::AddTryAnother;  // CH.DAT untouched
}

// No: the program ends.
ChemicalEditor::Step ChemicalEditor::add_try_another() {
  if (ask_yes_no("chemedit.try_another", kTryAnother, true) == Answer::No) return Step::End;
  insert_done_ = false;
  return Step::AddAfterWhat;
}

// Step 6: the new record, in field order, with the advice before the
// numbers it is about.
ChemicalEditor::Step ChemicalEditor::add_entry() {
  con_.end_line();
  if (first_entry_) con_.line("(IF A VALUE IS UNKNOWN, ENTER <0>)");
  first_entry_ = false;
  con_.end_line();
  record_ = ChemicalRecord{};
  record_.chemical_number = new_number_;
  record_.chemical_name = ask_name();
  for (const ShownNumber& n : kShown) {
    for (const Advice& advice : kAddAdvice) {
      if (advice.before != n.field) continue;
      con_.end_line();
      for (const char* line : advice.lines)
        if (line) con_.line(line);
      con_.end_line();
    }
    record_.*n.field = con_.ask_number(n.key, n.add_prompt, true);
  }
  return Step::AddReview;
}

// Step 7.
ChemicalEditor::Step ChemicalEditor::add_review() {
  con_.clear();
  show_full_record(record_);
  con_.end_line();
  return ask_yes_no("chemedit.add_data_confirm", "ARE DATA CORRECT (Y/N)? <Y>", false, Answer::Yes) == Answer::Yes
             ? Step::AddWrite
             : Step::AddEntry;
}

// Step 8.
ChemicalEditor::Step ChemicalEditor::add_write() {
  copy_ += chemical_joined_layout(record_);
  if (at_beginning_) insert_done_ = true;
  return insert_done_ ? Step::AddCopy : Step::AddMore;
}

ChemicalEditor::Step ChemicalEditor::add_more() {
  con_.end_line();
  if (ask_yes_no("chemedit.add_more", "DO YOU WISH TO ENTER MORE DATA (Y/N)", true) == Answer::Yes) {
    new_number_ = record_.chemical_number + 1;
    return Step::AddEntry;
  }
  update();
  return Step::ReturnToMenu;
}

// Choice 5, steps 1 and 2.
ChemicalEditor::Step ChemicalEditor::delete_number() {
  delete_number_ = con_.ask_number("chemedit.delete_number", "ENTER NO. OF CHEMICAL TO BE DELETED ", false);
  reopen();
  return delete_number_ == 1 ? Step::DeleteCandidate : Step::DeleteCopy;
}

// Step 3: copy record by record, one number lower once the chosen chemical
// is dropped.  A number no record carries copies them all.
ChemicalEditor::Step ChemicalEditor::delete_copy() {
  if (next_ >= old_.size()) return Step::DeleteEnd;
  ChemicalRecord c = old_[next_++];
  const bool candidate_next = c.chemical_number + 1 == delete_number_;
  if (insert_done_) c.chemical_number -= 1;
  copy_ += chemical_split_layout(c);
  return candidate_next ? Step::DeleteCandidate : Step::DeleteCopy;
}

// Step 4.  The last record has no next one to offer.
ChemicalEditor::Step ChemicalEditor::delete_candidate() {
  if (next_ >= old_.size()) return Step::DeleteEnd;
  record_ = old_[next_++];
  show_number_and_name(record_);
  if (ask_yes_no("chemedit.delete_confirm", "IS THIS THE CHEMICAL YOU WISH TO DELETE (Y/N)? <Y>", false, Answer::Yes) ==
      Answer::No)
    return Step::DeleteTryAnother;  // CH.DAT untouched
  insert_done_ = true;
  return Step::DeleteCopy;
}

ChemicalEditor::Step ChemicalEditor::delete_try_another() {
  return ask_yes_no("chemedit.try_another", kTryAnother, true) == Answer::Yes ? Step::DeleteNumber : Step::ReturnToMenu;
}

// Step 5: the message only once the new file is in place.
ChemicalEditor::Step ChemicalEditor::delete_end() {
  update();
  if (insert_done_) {
    con_.end_line();
    con_.line("CHEMICAL HAS BEEN DELETED FROM FILE");
    con_.pause(15000);
  }
  return Step::ReturnToMenu;
}

// CH.DAT as it stands.  A missing or malformed file is reported, naming the
// record and the item, and the operation is given up.
bool ChemicalEditor::read_old_file() {
  try {
    old_ = read_chemical_file(settings_.file(kChemicalFile));
  } catch (const DataFileError& e) {
    con_.beep();
    con_.line(e.what());
    con_.ask_continue("chemedit.continue", kContinue);
    return false;
  }
  return true;
}

// Back to the first record of CH.DAT with an empty work file.
void ChemicalEditor::reopen() {
  next_ = 0;
  copy_.clear();
}

// A chemical number that no record carries: a beep and a message, and the
// question again.
bool ChemicalEditor::refuse_number(float n) {
  const float last = static_cast<float>(old_.size());
  if (n >= 1 && n <= last && n == std::floor(n)) return false;
  con_.beep();
  if (old_.empty()) {
    con_.line("CH.DAT HOLDS NO CHEMICALS");
  } else {
    con_.text("THERE IS NO CHEMICAL").number(n).text("IN CH.DAT -- ENTER 1 TO").number(last);
    con_.end_line();
  }
  return true;
}

Answer ChemicalEditor::ask_yes_no(std::string_view key, std::string_view prompt, bool question_mark,
                                  std::optional<Answer> empty) {
  for (;;) {
    const std::string a = con_.ask_text(key, prompt, question_mark);
    if (a.empty() && empty) return *empty;
    if (is_yes(a)) return Answer::Yes;
    if (is_no(a)) return Answer::No;
    wrong_entry();
  }
}

void ChemicalEditor::wrong_entry() {
  con_.beep();
  con_.end_line();
  con_.line("WRONG ENTRY--PLEASE TRY AGAIN");
  con_.end_line();
}

// An empty name would leave the name's line empty, and every reader would
// take the next item as the name: asked again.  A name with control
// characters would act on the terminals it is listed on: refused.
std::string ChemicalEditor::ask_name() {
  for (;;) {
    std::string name = con_.ask_text("chemedit.name", "CHEMICAL NAME ", true);
    if (holds_control_characters(con_.typed_line())) {
      con_.beep();
      con_.line("NO CONTROL CHARACTERS IN A NAME--PLEASE TRY AGAIN");
      continue;
    }
    if (!name.empty()) return name;
  }
}

// The line of a chemical in the lists: the number, the name in the next
// zone.
void ChemicalEditor::show_number_and_name(const ChemicalRecord& c) {
  con_.number(c.chemical_number).zone().text(c.chemical_name);
  con_.end_line();
}

// Choice 1, step 6, without the five empty lines that follow.
void ChemicalEditor::show_full_record(const ChemicalRecord& c) {
  con_.end_line();
  show_number_and_name(c);
  con_.end_line();
  for (const ShownNumber& n : kShown) con_.line(Line(n.label).number(c.*n.field).str());
}

void ChemicalEditor::print_full_record(const ChemicalRecord& c) {
  printer_.print_line(Line().number(c.chemical_number).text(c.chemical_name));
  for (const ShownNumber& n : kShown) printer_.print_line(Line(n.label).tab(kPrinterValueColumn).number(c.*n.field));
  printer_.print_line("");
}

// Choices 2 and 3, step 3: the limits, and for choice 3 every other field.
void ChemicalEditor::show_for_edit(const ChemicalRecord& c) {
  con_.end_line();
  show_number_and_name(c);
  for (const ShownNumber& n : kShown) {
    if (is_limit(n)) {
      con_.line(Line(n.limit_label).number(c.*n.field).str());
    } else if (choice_ == 3) {
      con_.line(Line(n.label).number(c.*n.field).str());
    }
  }
}

// The update step: the work file replaces CH.DAT in one atomic step.  A
// failure leaves CH.DAT as it was and ends the program with a message
// (ReplaceError).
void ChemicalEditor::update() { edit_.replace(copy_); }

}  // namespace

int run_chemedit(Console& con, const Settings& settings) {
  ChemicalEditor editor(con, settings);
  return editor.run();
}

}  // namespace korva
