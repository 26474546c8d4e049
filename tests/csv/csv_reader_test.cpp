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
#include "support/csv_pieces.h"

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

// What a reader gives: its records with their lines, or its fault and line.
struct Reading {
  std::vector<std::vector<std::string>> records;
  std::vector<int> lines;
  std::string fault;

  bool operator==(const Reading&) const = default;
};

Reading ReadThrough(TCsvReader&& reader) {
  Reading reading;
  CsvRecord record;
  try {
    while (reader.Next(record)) {
      reading.records.emplace_back(record.fields.begin(), record.fields.end());
      reading.lines.push_back(record.line);
    }
    EXPECT_EQ(reader.Position(), reader.Size());
  } catch (const ECsvProblem& e) {
    reading.fault = e.what();
  }
  return reading;
}

// Read through a buffer of any size, a text gives what it gives read whole:
// lines, quoted line breaks, CRLFs, doubled quotes, empty lines and the byte
// order mark split anywhere, a line longer than the buffer, and the faults on
// their lines (an unclosed quote holds the rest of the text).
TEST(CsvReader, ASourceReadsAsTheWholeTextWhateverItsPieces) {
  std::string longLine = "\"" + std::string(100, 'x') + "\"\"\n" + std::string(60, 'y') + "\"";
  const std::string texts[] = {
      "\xEF\xBB\xBFVINO,\"VITI\"\"GNO\"\r\n\r\n\nBarolo,\"Nebbiolo\r\nda Lampia\"\r\n",
      "a,b\nc,\"d\ne\nf\",g\n" + longLine + ",h\r\nlast,line",
      "a,b\n\n\n\r\n",
      "a\nb\n\"open\nand never closed\n\n",
      "a\nb\nc\"d\ne\"\n",
      "a\n\"b\"c\nd\n",
      "\r",
      "",
  };
  for (const std::string& text : texts) {
    const Reading whole = ReadThrough(TCsvReader(text));
    for (size_t piece = 4; piece <= 12; ++piece) {
      TCsvPieces source(text);
      EXPECT_EQ(ReadThrough(TCsvReader(source, piece)), whole) << text << " in " << piece;
    }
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
