#include "model/files/item_reader.h"

#include <fstream>

#include "model/files/number_format.h"
#include "model/files/data_file_error.h"

namespace korva {

namespace {
bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_line_end(char c) { return c == '\r' || c == '\n'; }
constexpr char kEndMark = '\x1a';
}  // namespace

ItemReader ItemReader::open(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DataFileError(name + ": the file is missing or cannot be read");
  // Read in blocks: a read error (a folder of that name, a failing disk)
  // marks the stream bad, where copying the stream buffer would end quietly
  // and pass the file off as empty or short.
  std::string content;
  char block[65536];
  while (in.read(block, sizeof block) || in.gcount() > 0) content.append(block, static_cast<std::size_t>(in.gcount()));
  if (in.bad()) throw DataFileError(name + ": the file cannot be read");
  return ItemReader(name, std::move(content));
}

ItemReader::ItemReader(std::string file_name, std::string content)
    : file_name_(std::move(file_name)), text_(std::move(content)) {}

void ItemReader::fail(std::string_view item, std::string_view problem) const {
  std::string msg = file_name_ + ": ";
  if (record_ > 0) msg += "record " + std::to_string(record_) + ", ";
  msg += "item ";
  msg += item;
  msg += ": ";
  msg += problem;
  throw DataFileError(msg);
}

void ItemReader::skip_separators() {
  while (pos_ < text_.size() && (is_blank(text_[pos_]) || is_line_end(text_[pos_]))) ++pos_;
}

bool ItemReader::at_end() {
  std::size_t p = pos_;
  while (p < text_.size() && (is_blank(text_[p]) || is_line_end(text_[p]) || text_[p] == kEndMark)) ++p;
  return p >= text_.size();
}

// After an item: blanks, then at most one comma that separates it from the next.
void ItemReader::end_item() {
  while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
  if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
}

float ItemReader::number(std::string_view item) {
  skip_separators();
  if (pos_ >= text_.size() || text_[pos_] == kEndMark) fail(item, "the file ends inside the record");
  const std::size_t start = pos_;
  while (pos_ < text_.size() && !is_blank(text_[pos_]) && !is_line_end(text_[pos_]) && text_[pos_] != ',' &&
         text_[pos_] != kEndMark)
    ++pos_;
  const std::string_view word(text_.data() + start, pos_ - start);
  const std::optional<float> v = parse_number(word);
  if (!v) {
    std::string shown(word.substr(0, 40));
    fail(item, "\"" + shown + "\" is not a number");
  }
  end_item();
  return *v;
}

std::string ItemReader::name(std::string_view item) {
  skip_separators();
  if (pos_ >= text_.size() || text_[pos_] == kEndMark) fail(item, "the file ends inside the record");
  std::string out;
  if (text_[pos_] == '"') {
    ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '"' && !is_line_end(text_[pos_])) out += text_[pos_++];
    if (pos_ >= text_.size() || text_[pos_] != '"') fail(item, "the quoted name has no closing quote");
    ++pos_;
  } else {
    while (pos_ < text_.size() && text_[pos_] != ',' && !is_line_end(text_[pos_]) && text_[pos_] != kEndMark)
      out += text_[pos_++];
    while (!out.empty() && is_blank(out.back())) out.pop_back();
  }
  end_item();
  return out;
}

std::string ItemReader::unquoted_name(std::string_view item) {
  skip_separators();
  if (pos_ >= text_.size() || text_[pos_] == kEndMark) fail(item, "the file ends inside the record");
  std::string out;
  while (pos_ < text_.size() && text_[pos_] != ',' && !is_line_end(text_[pos_]) && text_[pos_] != kEndMark)
    out += text_[pos_++];
  while (!out.empty() && is_blank(out.back())) out.pop_back();
  // An empty name (the item starts with a comma) could not be written back:
  // the next line would be read as the name.
  if (out.empty()) fail(item, "the name is empty");
  end_item();
  return out;
}

}  // namespace korva
