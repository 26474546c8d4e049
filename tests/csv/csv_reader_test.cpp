// The CSV reader: every field of a record reads back as it was written,
// whatever the fields' widths and quotes and the records' widths (a record's
// views once pointed into copies that a wider record had moved); and a text
// in UTF-16 is told apart from UTF-8.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "csv_text.h"

namespace ruduv::csv {
namespace {

// Reads every record of `text`, each field copied as soon as its record is read.
std::vector<std::vector<std::string>> ReadAll(std::string_view text) {
  TCsvReader reader(text);
  CsvRecord record;
  std::vector<std::vector<std::string>> records;
  while (reader.Next(record)) records.emplace_back(record.fields.begin(), record.fields.end());
  return records;
}

TEST(CsvReader, AHeaderWithADoubledQuoteBeforeMoreNames) {
  const std::vector<std::vector<std::string>> expected = {{"VINO", "VITI\"GNO", "PROVINCIA"},
                                                          {"Barolo", "Nebbiolo", "CN"}};
  EXPECT_EQ(ReadAll("VINO,\"VITI\"\"GNO\",PROVINCIA\r\nBarolo,Nebbiolo,CN\r\n"), expected);
}

TEST(CsvReader, ARowWiderThanEveryRowBefore) {
  // Each row one field wider than the last, every field quoted with a doubled
  // quote: each new row grows the record's copies.
  std::string text;
  std::vector<std::vector<std::string>> expected;
  for (int width = 1; width <= 40; ++width) {
    std::vector<std::string> row;
    for (int k = 0; k < width; ++k)
      row.push_back("v" + std::to_string(k) + "\"" +
                    std::string(static_cast<size_t>(k % 3) * 9, 'x'));
    std::ostringstream line;
    WriteCsvRecord(line, row);
    text += line.str();
    expected.push_back(std::move(row));
  }
  EXPECT_EQ(ReadAll(text), expected);
}

// Any records, written as the writer writes them, read back the same: texts
// short and long, with and without quotes, commas and line breaks, in records
// of any width in any order.
TEST(CsvReader, WhateverIsWrittenReadsBack) {
  std::mt19937 random(20261213);
  const std::string pieces[] = {"a", "\"", ",", "\n", "\r\n", "é", "Nebbiolo", "x\"y", "\"\"", " "};
  for (int round = 0; round < 200; ++round) {
    std::vector<std::vector<std::string>> records(random() % 8 + 1);
    std::string text;
    for (auto& record : records) {
      const size_t width = random() % 20 + 1;
      for (size_t k = 0; k < width; ++k) {
        std::string field;
        const size_t parts = random() % 6;
        for (size_t p = 0; p < parts; ++p) field += pieces[random() % std::size(pieces)];
        record.push_back(std::move(field));
      }
      // A record of one empty field is an empty line, which is no record.
      if (record.size() == 1 && record[0].empty()) record[0] = "z";
      std::ostringstream line;
      WriteCsvRecord(line, record);
      text += line.str();
    }
    ASSERT_EQ(ReadAll(text), records) << text;
  }
}

TEST(CsvReader, Utf16IsToldByItsMarkOrItsNuls) {
  EXPECT_EQ(Utf16Order(std::string_view("\xFF\xFEV\0I\0", 6)), TUtf16::LittleEndian);
  EXPECT_EQ(Utf16Order(std::string_view("\xFE\xFF\0V\0I", 6)), TUtf16::BigEndian);
  EXPECT_EQ(Utf16Order(std::string_view("V\0I\0N\0O\0", 8)), TUtf16::LittleEndian);
  EXPECT_EQ(Utf16Order(std::string_view("\0V\0I\0N\0O", 8)), TUtf16::BigEndian);
  EXPECT_EQ(Utf16Order(std::string_view("\xE8\0", 2)), TUtf16::LittleEndian);    // "è"
  EXPECT_EQ(Utf16Order(std::string_view("\xFF\xFE", 2)), TUtf16::LittleEndian);  // the mark alone
  // UTF-8, with or without its mark, and texts too short to tell.
  EXPECT_EQ(Utf16Order("VINO,VITIGNO\r\n"), TUtf16::None);
  EXPECT_EQ(Utf16Order("\xEF\xBB\xBFVINO\r\n"), TUtf16::None);
  EXPECT_EQ(Utf16Order("caff\xC3\xA8"), TUtf16::None);
  EXPECT_EQ(Utf16Order(std::string_view("\0\0\0\0", 4)), TUtf16::None);
  EXPECT_EQ(Utf16Order("V"), TUtf16::None);
  EXPECT_EQ(Utf16Order(""), TUtf16::None);
}

}  // namespace
}  // namespace ruduv::csv
