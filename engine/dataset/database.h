// TRuduvDatabase: a directory of table files. Tables bound to it resolve their
// file names against DatabasePath; it keeps the lists of its tables that are
// bound to it, open, and with unsaved changes.
#pragma once

#include <string>
#include <vector>

namespace ruduv {

class VEziviRavazez;

// The directory separator that database paths end with.
inline constexpr char kPathSeparator = '/';

class TRuduvDatabase {
 public:
  explicit TRuduvDatabase(std::string name = {});
  // Closes every open dataset, the last one first, makes every bound dataset
  // drop its reference, and unregisters.
  ~TRuduvDatabase();
  TRuduvDatabase(const TRuduvDatabase&) = delete;
  TRuduvDatabase& operator=(const TRuduvDatabase&) = delete;

  const std::string& Name() const { return name_; }

  const std::string& DatabasePath() const { return databasePath_; }
  // A non-empty path gets the directory separator appended when it lacks it.
  void setDatabasePath(std::string path);
  // Stored with the database; nothing in the engine reads it.
  const std::string& DateFormat() const { return dateFormat_; }
  void setDateFormat(std::string format) { dateFormat_ = std::move(format); }

  // A dataset's Database became this one, or another.
  void DatasetBound(VEziviRavazez* dataset);
  void DatasetUnbound(VEziviRavazez* dataset);
  void DatasetOpened(VEziviRavazez* dataset);
  // Takes the dataset off both lists.
  void DatasetClosed(VEziviRavazez* dataset);
  void DatasetChanged(VEziviRavazez* dataset);
  // The dataset's changes were saved or dropped.
  void DatasetSaved(VEziviRavazez* dataset);

  const std::vector<VEziviRavazez*>& OpenDatasets() const { return open_; }
  const std::vector<VEziviRavazez*>& ChangedDatasets() const { return changed_; }

 private:
  std::string name_;
  std::string databasePath_;
  std::string dateFormat_ = "mm/dd/yyyy";
  std::vector<VEziviRavazez*> bound_;
  std::vector<VEziviRavazez*> open_;
  std::vector<VEziviRavazez*> changed_;
};

}  // namespace ruduv
