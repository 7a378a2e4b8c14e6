// CJXValueTextFormat: numbers shown with words and units and read back. A
// template with the placeholders "<VAL>" and "<STR>", a printf-style format
// for the number and a table of values with their words: 0 with "unity"
// and the template "<VAL> dB <STR>" make "0.0 dB unity".
#pragma once

#include <string>
#include <vector>

class CJXValueTextFormat {
 public:
  struct Entry {
    double value = 0.0;
    std::string word;
  };

  CJXValueTextFormat() = default;
  CJXValueTextFormat(std::string templ, std::string valueFormat, std::vector<Entry> table)
      : m_template(std::move(templ)), m_table(std::move(table)), m_valueFormat(std::move(valueFormat)) {}

  void SetTemplate(const std::string& templ) { m_template = templ; }
  const std::string& GetTemplate() const { return m_template; }
  void SetValueFormat(const std::string& format) { m_valueFormat = format; }
  const std::string& GetValueFormat() const { return m_valueFormat; }
  void AddEntry(double value, const std::string& word) { m_table.push_back(Entry{value, word}); }
  const std::vector<Entry>& GetTable() const { return m_table; }

  // A text that reads as a number with an entry becomes the template filled
  // in; true when the text was replaced.
  bool FormatValue(std::string& text) const;
  // A number, or a first word of the table, becomes the number in the value
  // format; true when the text was replaced.
  bool ParseValue(std::string& text) const;
  // The first entry with exactly this value, or null.
  const Entry* FindByValue(double value) const;
  // The first entry whose word equals this one, letter case ignored, or null.
  const Entry* FindByWord(const std::string& word) const;

 private:
  std::string Number(double value) const;

  std::string m_template;
  std::vector<Entry> m_table;
  std::string m_valueFormat;
};
