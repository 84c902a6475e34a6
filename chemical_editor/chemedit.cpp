#include "chemical_editor/chemedit.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "chemical_editor/chemical_file.h"
#include "common/data_file_edit.h"
#include "common/report.h"
#include "common/session.h"
#include "common/visible_text.h"
#include "platform/printer.h"

namespace korva {

namespace {

constexpr const char* kChemicalFile = "CH.DAT";
constexpr const char* kContinue = "Press <ENTER> to continue";
constexpr const char* kContinueOrQuit = "Press <ENTER> to continue, or <Q> to quit ";
constexpr const char* kTryAnother = "DO YOU WISH TO TRY ANOTHER NUMBER (Y/N)";

// Labels of the sixteen numbers in the listings, in field order; the edit
// of all data asks with the same words.
constexpr std::array<const char*, ChemicalRecord::kNumbers> kListingLabels = {
    "TWA(ppm) ",
    "TWA(mg/m3) ",
    "STEL(ppm) ",
    "STEL(mg/m3) ",
    "MOLECULAR WEIGHT ",
    "BOILING TEMP(K) ",
    "CRITICAL TEMP(K) ",
    "CRITICAL PRES(atm) ",
    "CRITICAL VOL(cm3/g-mole) ",
    "VAPOR PRES CONSTANT, A",
    "VAPOR PRES CONSTANT, B",
    "VAPOR PRES CONSTANT, C",
    "LIQUID DENSITY CONSTANT ",
    "LIQUID DENSITY CONSTANT ",
    "EFFECTIVE DIAM OF MOLECULE(A) ",
    "ENERGY OF MOLECULAR INTERACTION(J) ",
};

// Question keys of the sixteen numbers, in field order.
constexpr std::array<const char*, ChemicalRecord::kNumbers> kFieldKeys = {
    "chemedit.twa_ppm",
    "chemedit.twa_mg_m3",
    "chemedit.stel_ppm",
    "chemedit.stel_mg_m3",
    "chemedit.molecular_weight",
    "chemedit.boiling_temp",
    "chemedit.critical_temp",
    "chemedit.critical_pressure",
    "chemedit.critical_volume",
    "chemedit.vp_constant_a",
    "chemedit.vp_constant_b",
    "chemedit.vp_constant_c",
    "chemedit.density_constant_a",
    "chemedit.density_constant_b",
    "chemedit.molecular_diameter",
    "chemedit.interaction_energy",
};

// The four exposure limits as the edit options show them.
constexpr std::array<const char*, 4> kLimitLabels = {"TWA(ppm): ", "TWA(mg/m3): ", "STEL(ppm): ", "STEL(mg/m3): "};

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
        edit_(settings.file(kChemicalFile)) {}

  int run();

 private:
  enum class Step {
    Start,
    ReturnToMenu,
    Menu,
    MenuPrompt,
    // Choice 1, display or print data.
    ListNamesOnly,
    ListRoute,
    ListWanted,
    ListNames,
    ListRecord,
    ListNextWanted,
    ListEnd,
    // Choices 2 and 3, edit exposure limits or all data.
    EditNumber,
    EditShow,
    EditConfirm,
    EditTryAnother,
    EditEntry,
    EditCorrect,
    EditWrite,
    // Choice 4, add chemical.
    AddAtBeginning,
    AddAtEnd,
    AddAfterWhat,
    AddOpen,
    AddCopy,
    AddComeNext,
    AddTryAnother,
    AddEntry,
    AddReview,
    AddWrite,
    AddMore,
    // Choice 5, delete chemical.
    DeleteNumber,
    DeleteCopy,
    DeleteCandidate,
    DeleteTryAnother,
    DeleteEnd,
  };

  bool read_old_file();
  void reopen();
  bool refuse_number(float n);
  Answer ask_yes_no(std::string_view key, std::string_view prompt, bool question_mark,
                    std::optional<Answer> empty = std::nullopt);
  void wrong_entry();
  std::string ask_name();
  void show_full_record(const ChemicalRecord& c);
  void print_full_record(const ChemicalRecord& c);
  void show_for_edit(const ChemicalRecord& c);
  void edit_entry();
  void add_entry();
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
  for (Step step = Step::Start;;) {
    switch (step) {
      case Step::Start:
        con_.clear();
        con_.line("THIS PROGRAM ALLOWS YOU TO ADD, CHANGE, DELETE, OR PRINT DATA IN <CH.DAT>");
        step = Step::Menu;
        break;

      case Step::ReturnToMenu:
        edit_.end();
        con_.clear();
        con_.end_line();
        con_.line("SELECT OPTION");
        step = Step::Menu;
        break;

      case Step::Menu:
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
        step = Step::MenuPrompt;
        break;

      case Step::MenuPrompt: {
        const float choice = con_.ask_number("chemedit.menu", "Choose one of the above ", false);
        con_.end_line();
        if (choice == 6) return 0;
        if (choice != 1 && choice != 2 && choice != 3 && choice != 4 && choice != 5) break;
        choice_ = static_cast<int>(choice);
        // A change starts from the file as it stands: no other program may
        // replace it until this one has.
        if (choice_ != 1) edit_.begin();
        if (!read_old_file()) {
          step = Step::ReturnToMenu;
          break;
        }
        if ((choice_ == 2 || choice_ == 3) && old_.empty()) {
          con_.beep();
          con_.line("CH.DAT HOLDS NO CHEMICALS TO EDIT");
          con_.ask_continue("chemedit.continue", kContinue);
          step = Step::ReturnToMenu;
          break;
        }
        static constexpr Step kFirst[] = {Step::ListNamesOnly, Step::EditNumber, Step::EditNumber,
                                          Step::AddAtBeginning, Step::DeleteNumber};
        step = kFirst[choice_ - 1];
        break;
      }

      // Choice 1, step 1: names only or full records.
      case Step::ListNamesOnly:
        names_only_ =
            ask_yes_no("chemedit.names_only", "DO YOU WANT CHEMICAL NUMBER AND NAME ONLY (Y/N)", true) == Answer::Yes;
        step = Step::ListRoute;
        break;

      // Step 2: screen or printer.
      case Step::ListRoute: {
        const std::string a =
            con_.ask_text("chemedit.listing_route", "DO YOU WANT SCREEN OR PRINTER LISTING (S/P)", true);
        if (a == "P" || a == "p" || a == "S" || a == "s") {
          printer_listing_ = a == "P" || a == "p";
          reopen();
          step = names_only_ ? Step::ListNames : Step::ListWanted;
        } else {
          wrong_entry();
        }
        break;
      }

      // Step 3: one chemical or all of them.  A number no record carries is
      // refused here rather than searched for past the end of the file.
      case Step::ListWanted: {
        const std::string a = con_.ask_text("chemedit.listing_number",
                                            "ENTER CHEMICAL NO. OR PRESS <ENTER> FOR COMPLETE LISTING ", false);
        number_typed_ = !a.empty();
        const std::optional<float> n = number_answer(a);
        if (!n) {
          con_.redo_from_start();
          break;
        }
        wanted_ = *n;
        if (number_typed_ && refuse_number(wanted_)) break;
        reopen();
        step = Step::ListRecord;
        break;
      }

      // Step 5: numbers and names; the screen pauses after every 23rd.
      case Step::ListNames:
        step = Step::ListEnd;
        while (next_ < old_.size()) {
          const ChemicalRecord& c = old_[next_++];
          con_.number(c.chemical_number).zone().text(c.chemical_name);
          con_.end_line();
          if (printer_listing_) {
            printer_.print_line(Line().number(c.chemical_number).text(c.chemical_name));
          } else if (is_multiple_of_23(c.chemical_number)) {
            con_.ask_continue("chemedit.listing_continue", kContinue);
            if (next_ >= old_.size()) {
              step = Step::ReturnToMenu;
              break;
            }
          }
        }
        break;

      // Step 6: full records, one at a time.
      case Step::ListRecord: {
        if (next_ >= old_.size()) {
          step = Step::ListEnd;
          break;
        }
        const ChemicalRecord& c = old_[next_++];
        if (number_typed_ && c.chemical_number != wanted_) break;
        show_full_record(c);
        for (int i = 0; i < 5; ++i) con_.end_line();
        if (!printer_listing_) {
          if (!con_.ask_text("chemedit.listing_quit", kContinueOrQuit, false).empty()) {
            step = Step::ReturnToMenu;
            break;
          }
          con_.end_line();
          if (number_typed_) step = Step::ListWanted;
          break;
        }
        print_full_record(c);
        if (number_typed_) {
          step = con_.ask_text("chemedit.listing_quit", kContinueOrQuit, false).empty() ? Step::ListNextWanted
                                                                                        : Step::ReturnToMenu;
        }
        break;
      }

      // The printer listing of one chemical goes on with another number.
      case Step::ListNextWanted: {
        const float n = con_.ask_number("chemedit.listing_next", "ENTER CHEMICAL NO. ", false);
        if (refuse_number(n)) break;
        wanted_ = n;
        reopen();
        step = Step::ListRecord;
        break;
      }

      case Step::ListEnd:
        con_.ask_continue("chemedit.continue", kContinue);
        step = Step::ReturnToMenu;
        break;

      // Choices 2 and 3, steps 1 and 2: the chemical, and the records before
      // it copied unchanged.  A number beyond the last is refused.
      case Step::EditNumber: {
        const float n = con_.ask_number("chemedit.edit_number", "ENTER CHEMICAL NO. ", false);
        if (refuse_number(n)) break;
        reopen();
        const std::size_t index = static_cast<std::size_t>(n) - 1;
        while (next_ < index) copy_ += chemical_joined_layout(old_[next_++]);
        record_ = old_[next_++];
        step = Step::EditShow;
        break;
      }

      // Step 3: the record as it stands.
      case Step::EditShow:
        con_.clear();
        show_for_edit(record_);
        con_.end_line();
        con_.end_line();
        step = Step::EditConfirm;
        break;

      // Step 4.  A refusal leaves CH.DAT as it was.
      case Step::EditConfirm:
        if (ask_yes_no("chemedit.edit_confirm", "IS THIS THE CHEMICAL YOU WISH TO CHANGE (Y/N)? <Y>", false,
                       Answer::Yes) == Answer::Yes) {
          step = Step::EditEntry;
        } else {
          con_.end_line();
          step = Step::EditTryAnother;
        }
        break;

      case Step::EditTryAnother:
        step = ask_yes_no("chemedit.try_another", kTryAnother, true) == Answer::Yes ? Step::EditNumber
                                                                                    : Step::ReturnToMenu;
        break;

      // Step 5: the new values; fields not asked keep their values.
      case Step::EditEntry:
        edit_entry();
        step = Step::EditCorrect;
        break;

      case Step::EditCorrect:
        step = ask_yes_no("chemedit.edit_data_confirm", "ARE THESE DATA CORRECT (Y/N)? <Y>", false, Answer::Yes) ==
                       Answer::Yes
                   ? Step::EditWrite
                   : Step::EditEntry;
        break;

      // Step 7: the record with its number as read, then the rest unchanged.
      case Step::EditWrite:
        copy_ += chemical_joined_layout(record_);
        while (next_ < old_.size()) copy_ += chemical_joined_layout(old_[next_++]);
        update();
        step = Step::ReturnToMenu;
        break;

      // Choice 4, steps 1 to 3: where the new chemical goes.
      case Step::AddAtBeginning:
        if (ask_yes_no("chemedit.add_first", "DO YOU WISH TO ADD TO BEGINNING OF FILE (Y/N)", true) == Answer::Yes) {
          at_beginning_ = true;
          step = Step::AddOpen;
        } else {
          step = Step::AddAtEnd;
        }
        break;

      case Step::AddAtEnd:
        step = ask_yes_no("chemedit.add_last", "DO YOU WISH TO ADD TO END OF FILE (Y/N)", true) == Answer::Yes
                   ? Step::AddOpen
                   : Step::AddAfterWhat;
        break;

      case Step::AddAfterWhat:
        insert_after_ = con_.ask_number("chemedit.add_after",
                                        "AFTER WHAT CHEMICAL NUMBER DO YOU WISH TO INSERT NEW CHEMICAL", true);
        step = Step::AddOpen;
        break;

      // Step 4.
      case Step::AddOpen:
        reopen();
        first_entry_ = true;
        new_number_ = 1;
        step = at_beginning_ ? Step::AddEntry : Step::AddCopy;
        break;

      // Step 5: copy record by record, one number higher once the new
      // chemical is in; the new one comes after the chosen number, or at the
      // end when no record carries it.
      case Step::AddCopy: {
        if (next_ >= old_.size()) {
          if (insert_done_) {
            update();
            step = Step::ReturnToMenu;
          } else {
            step = Step::AddEntry;
          }
          break;
        }
        ChemicalRecord c = old_[next_++];
        const bool after_this = !insert_done_ && c.chemical_number == insert_after_;
        if (insert_done_) c.chemical_number += 1;
        con_.number(c.chemical_number).zone().text(c.chemical_name);
        con_.end_line();
        copy_ += chemical_split_layout(c);
        new_number_ = c.chemical_number + 1;
        if (after_this) {
          insert_done_ = true;
          con_.end_line();
          con_.end_line();
          step = Step::AddComeNext;
        }
        break;
      }

      case Step::AddComeNext:
        if (ask_yes_no("chemedit.add_next", "DO YOU WANT THE CHEMICAL TO COME NEXT (Y/N)? <Y>", false, Answer::Yes) ==
            Answer::Yes) {
          step = Step::AddEntry;
        } else {
          step = Step::AddTryAnother;  // CH.DAT untouched
        }
        break;

      case Step::AddTryAnother:
        if (ask_yes_no("chemedit.try_another", kTryAnother, true) == Answer::No) return 0;
        insert_done_ = false;
        step = Step::AddAfterWhat;
        break;

      // Step 6: the new record.
      case Step::AddEntry:
        add_entry();
        step = Step::AddReview;
        break;

      // Step 7.
      case Step::AddReview:
        con_.clear();
        show_full_record(record_);
        con_.end_line();
        step = ask_yes_no("chemedit.add_data_confirm", "ARE DATA CORRECT (Y/N)? <Y>", false, Answer::Yes) == Answer::Yes
                   ? Step::AddWrite
                   : Step::AddEntry;
        break;

      // Step 8.
      case Step::AddWrite:
        copy_ += chemical_joined_layout(record_);
        if (at_beginning_) insert_done_ = true;
        step = insert_done_ ? Step::AddCopy : Step::AddMore;
        break;

      case Step::AddMore:
        con_.end_line();
        if (ask_yes_no("chemedit.add_more", "DO YOU WISH TO ENTER MORE DATA (Y/N)", true) == Answer::Yes) {
          new_number_ = record_.chemical_number + 1;
          step = Step::AddEntry;
        } else {
          update();
          step = Step::ReturnToMenu;
        }
        break;

      // Choice 5, steps 1 and 2.
      case Step::DeleteNumber:
        delete_number_ = con_.ask_number("chemedit.delete_number", "ENTER NO. OF CHEMICAL TO BE DELETED ", false);
        reopen();
        step = delete_number_ == 1 ? Step::DeleteCandidate : Step::DeleteCopy;
        break;

      // Step 3: copy record by record, one number lower once the chosen
      // chemical is dropped.  A number no record carries copies them all.
      case Step::DeleteCopy: {
        if (next_ >= old_.size()) {
          step = Step::DeleteEnd;
          break;
        }
        ChemicalRecord c = old_[next_++];
        const bool candidate_next = c.chemical_number + 1 == delete_number_;
        if (insert_done_) c.chemical_number -= 1;
        copy_ += chemical_split_layout(c);
        if (candidate_next) step = Step::DeleteCandidate;
        break;
      }

      // Step 4.  The last record has no next one to offer.
      case Step::DeleteCandidate: {
        if (next_ >= old_.size()) {
          step = Step::DeleteEnd;
          break;
        }
        record_ = old_[next_++];
        con_.number(record_.chemical_number).zone().text(record_.chemical_name);
        con_.end_line();
        if (ask_yes_no("chemedit.delete_confirm", "IS THIS THE CHEMICAL YOU WISH TO DELETE (Y/N)? <Y>", false,
                       Answer::Yes) == Answer::Yes) {
          insert_done_ = true;
          step = Step::DeleteCopy;
        } else {
          step = Step::DeleteTryAnother;  // CH.DAT untouched
        }
        break;
      }

      case Step::DeleteTryAnother:
        step = ask_yes_no("chemedit.try_another", kTryAnother, true) == Answer::Yes ? Step::DeleteNumber
                                                                                    : Step::ReturnToMenu;
        break;

      // Step 5: the message only once the new file is in place.
      case Step::DeleteEnd:
        update();
        if (insert_done_) {
          con_.end_line();
          con_.line("CHEMICAL HAS BEEN DELETED FROM FILE");
          con_.pause(15000);
        }
        step = Step::ReturnToMenu;
        break;
    }
  }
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

// Choice 1, step 6, without the five empty lines that follow.
void ChemicalEditor::show_full_record(const ChemicalRecord& c) {
  con_.end_line();
  con_.number(c.chemical_number).zone().text(c.chemical_name);
  con_.end_line();
  con_.end_line();
  const auto values = c.numbers();
  for (int i = 0; i < ChemicalRecord::kNumbers; ++i) {
    con_.text(kListingLabels[i]).number(values[i]);
    con_.end_line();
  }
}

void ChemicalEditor::print_full_record(const ChemicalRecord& c) {
  printer_.print_line(Line().number(c.chemical_number).text(c.chemical_name));
  const auto values = c.numbers();
  for (int i = 0; i < ChemicalRecord::kNumbers; ++i)
    printer_.print_line(Line(kListingLabels[i]).tab(kPrinterValueColumn).number(values[i]));
  printer_.print_line("");
}

// Choices 2 and 3, step 3: the limits, and for choice 3 every other field.
void ChemicalEditor::show_for_edit(const ChemicalRecord& c) {
  con_.end_line();
  con_.number(c.chemical_number).zone().text(c.chemical_name);
  con_.end_line();
  const auto values = c.numbers();
  for (std::size_t i = 0; i < kLimitLabels.size(); ++i) {
    con_.text(kLimitLabels[i]).number(values[i]);
    con_.end_line();
  }
  if (choice_ != 3) return;
  for (std::size_t i = kLimitLabels.size(); i < values.size(); ++i) {
    con_.text(kListingLabels[i]).number(values[i]);
    con_.end_line();
  }
}

// Choices 2 and 3, step 5.
void ChemicalEditor::edit_entry() {
  const bool all = choice_ == 3;
  if (all) {
    con_.line("  (IF VALUE UNKNOWN, ENTER 0)");
    record_.chemical_name = ask_name();
  }
  auto fields = record_.numbers();
  const std::size_t asked = all ? fields.size() : kLimitLabels.size();
  for (std::size_t i = 0; i < asked; ++i) {
    if (i == 9) con_.line("Vapor pressure units are atmospheres");
    *fields[i] = con_.ask_number(kFieldKeys[i], kListingLabels[i], true);
  }
  con_.end_line();
}

// Choice 4, step 6: the new record with its advice lines.
void ChemicalEditor::add_entry() {
  con_.end_line();
  if (first_entry_) con_.line("(IF A VALUE IS UNKNOWN, ENTER <0>)");
  first_entry_ = false;
  con_.end_line();
  ChemicalRecord& c = record_;
  c = ChemicalRecord{};
  c.chemical_number = new_number_;
  auto ask = [this](std::size_t field, const char* prompt) { return con_.ask_number(kFieldKeys[field], prompt, true); };
  c.chemical_name = ask_name();
  c.twa_ppm = ask(0, "TWA(ppm) ");
  c.twa_mg_m3 = ask(1, "TWA(mg/m3) ");
  c.stel_ppm = ask(2, "STEL(ppm) ");
  c.stel_mg_m3 = ask(3, "STEL(mg/m3) ");
  c.molecular_weight = ask(4, "MOLECULAR WEIGHT ");
  c.boiling_point_k = ask(5, "BOILING TEMP(K) ");
  con_.end_line();
  con_.line(" IF BOILING TEMP < AMBIENT TEMP, CHEM IS GAS.  ENTER 0 FOR REMAINING VARIABLES");
  con_.end_line();
  c.critical_temp_k = ask(6, "CRITICAL TEMP(K) ");
  c.critical_pressure_atm = ask(7, "CRITICAL PRES(atm) ");
  c.critical_volume = ask(8, "CRITICAL VOL(cm3/g-mole) ");
  con_.end_line();
  con_.line("FOR VAPOR PRESSURE, ENTER ONE OF THE FOLLOWING:");
  con_.line("   3 CONSTANTS FOR ANTOINE EQ (A,B,C)");
  con_.line("   2 CONSTANTS FOR FROST-KALKWARF EQ (A,B,C=0)");
  con_.line("     (can not be used if crit. pres. or vol. is unknown)");
  con_.line("   VAPOR PRESSURE (ATM)  (A,B=0,C=0)");
  con_.end_line();
  c.vp_constant_a = ask(9, "VAPOR PRES CONSTANT, A");
  c.vp_constant_b = ask(10, "VAPOR PRES CONSTANT, B");
  c.vp_constant_c = ask(11, "VAPOR PRES CONSTANT, C");
  con_.end_line();
  con_.line("FOR LIQUID DENSITY, ENTER ONE OF THE FOLLOWING:");
  con_.line("   2 CONSTANTS FOR GUGGENHEIM EQ (A,B)");
  con_.line("    (can not be used if crit. pres. or temp. is unknown)");
  con_.line("   LIQUID DENSITY(g/cm3) (A,B=0)");
  con_.line("    (if unknown, enter A=1)");
  con_.end_line();
  c.density_constant_a = ask(12, "LIQUID DENSITY CONSTANT, A");
  c.density_constant_b = ask(13, "LIQUID DENSITY CONSTANT, B");
  con_.end_line();
  con_.line(" IF CRITICAL TEMP IS UNKNOWN, ENTER 0 FOR THE NEXT 2 VARIABLES");
  con_.end_line();
  c.molecular_diameter = ask(14, "EFFECTIVE DIAM OF MOLECULE(A) ");
  c.molecular_interaction_energy = ask(15, "ENERGY OF MOLECULAR INTERACTION(J) ");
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
