// The engine's message texts, in one place. They are part of the engine's
// behaviour: callers and tests compare them byte for byte, so they never change.
// Texts with %s and %d are filled with Format() of errors.h.
#pragma once

namespace ruduv::msg {

// Table stream reader.
inline constexpr const char* kUnexpectedEnd = "Unexpected end of buffer";
// Format fills %s from the text list and %d from the number list separately. Here the call gives
// one text, the field name, and two numbers: the length, then the record.
inline constexpr const char* kFieldWrongLength = "Field '%s' has wrong length %d in record %d";
inline constexpr const char* kStringWrongLength =
    "String field '%s' has wrong length %d in record %d";
inline constexpr const char* kBlobWrongLength = "BLOB field '%s' has wrong length %d in record %d";
// Two numbers and no text: the count of records read comes first, the declared count second.
inline constexpr const char* kRecordCountMismatch =
    "Number of records read (%d) does not match declared record count (%d)";
inline constexpr const char* kInvalidPassword = "Invalid password. Table cannot be open";
inline constexpr const char* kBufferCorruption = "Buffer structure corruption!";
inline constexpr const char* kDescriptionSection =
    "Error in buffer structure (field description section)";

// Session.
inline constexpr const char* kPasswordTryAgain = "Password is invalid. Try again";
// Caption and label texts with no placeholders; Format would return them unchanged.
inline constexpr const char* kLoginPasswordCaption = "Login password";
inline constexpr const char* kEnterPassword = "Enter password:";

// Record store.
inline constexpr const char* kRecordNotFound = "Record is not found";
inline constexpr const char* kRecordDeleted = "Record has been deleted";

// Table component and dataset.
inline constexpr const char* kNoFieldDescriptions = "Error creating table (no field descriptions)";
// One text fills the %s; no numbers are needed.
inline constexpr const char* kErrorOpeningFile = "Error opening file %s";
inline constexpr const char* kNotEnoughMemory = "Not enough memory to read table %s";
inline constexpr const char* kCloneNotActive = "Cloned table is not active!";
inline constexpr const char* kLoadingStreamNotAssigned = "Loading stream is not assigned";
// This text ends in ": " and has no placeholder. Format fills only %s and %d, so any cause must be
// appended after the colon; the same holds for the three saving and deleting texts below.
inline constexpr const char* kErrorOpeningTable = "Error opening table: ";
inline constexpr const char* kClonesStillOpen =
    "Cloned tables are not closed before source dataset is closed!";
inline constexpr const char* kNoRecords = "Number of records is equal to 0";
inline constexpr const char* kClosedDataset = "Cannot do this operation on closed dataset";
// This has no '%', so it is used as it stands.
inline constexpr const char* kEngineVersion = "Ruduv 4.6";
// This is a name suffix beginning with a dot, not a message.
inline constexpr const char* kBackupExtension = ".~d";

// Editing.
inline constexpr const char* kReadOnlyEdit = "Read-only record cannot be changed";
inline constexpr const char* kReadOnlyInsert =
    "You have read only access, you can not add records!";
inline constexpr const char* kReadOnlyDelete = "Read-only record cannot be deleted";
inline constexpr const char* kNotEditing = "Table is not in edit or insert mode";
inline constexpr const char* kCannotEditCalcFields = "Cannot edit CalcFields";
// The field name fills the %s inside the quotes.
inline constexpr const char* kFieldReadOnly = "Field '%s' is read only!";
inline constexpr const char* kErrorSavingRecord = "Error saving record: ";
inline constexpr const char* kErrorSavingNewRecord = "Error saving new record: ";
inline constexpr const char* kErrorDeletingRecord = "Error deleting record: ";
inline constexpr const char* kKeyViolation = "Key violation";
inline constexpr const char* kDuplicateEmpty = "Cannot duplicate a record of an empty dataset";

// Index order, key descriptors, locate.
inline constexpr const char* kCalcOrBlobKey = "There are calc or BLOB fields in list of key fields";
inline constexpr const char* kVariantIndexOutOfBounds = "Variant array index out of bounds";
inline constexpr const char* kInvalidVariantConversion = "Invalid variant type conversion";

// Ranges and master-detail links.
inline constexpr const char* kCircularDataLink = "Circular data link";
inline constexpr const char* kMasterNotEngineDataset =
    "Use only VEziviRavazez descendants for master-detail relationship";

// Filter lexer and parser.
inline constexpr const char* kInvalidSymbol =
    "Invalid symbol in parameter/identificator/reserved word";
// One text each: the parameter or function name.
inline constexpr const char* kNotValidIdentifier = "Parameter %s is not valid identifier";
inline constexpr const char* kUnsupportedFunction = "Unsupported function %s in query";
inline constexpr const char* kSymbolInAggregate =
    "Symbol %s is not supported in aggregate function argument";
inline constexpr const char* kUnmatchedQuote = "Unmatched quote";
inline constexpr const char* kUnmatchedParentheses = "Unmatched parentheses";
inline constexpr const char* kComparisonExpression = "Error in comparison expression";

// Filter evaluation and masks.
inline constexpr const char* kFilterFieldNotFound = "Field %s is not found";
inline constexpr const char* kTypesNotEqual = "Types of compared fields are not equal";
// The mask text fills the quoted %s and the position fills the %d, drawn from the separate text
// and number lists.
inline constexpr const char* kInvalidMask = "'%s' is an invalid mask at (%d)";

// The data-access framework's own texts.
inline constexpr const char* kFieldNotFound = "Field '%s' not found";
// Three texts in order: the field name, the expected type, then the actual type. A missing one
// leaves its %s in the output.
inline constexpr const char* kTypeMismatch =
    "Type mismatch for field '%s', expecting: %s actual: %s";
inline constexpr const char* kDatasetClosed = "Cannot perform this operation on a closed dataset";
inline constexpr const char* kDatasetOpen = "Cannot perform this operation on an open dataset";
inline constexpr const char* kNotInEditMode = "Dataset not in edit or insert mode";
inline constexpr const char* kFieldRequired = "Field '%s' must have a value";
inline constexpr const char* kDatasetReadOnly = "Cannot modify a read-only dataset";
// This differs from kRecordNotFound above. Callers compare texts byte for byte, so one never
// stands in for the other.
inline constexpr const char* kRecordNotFoundFramework = "Record not found";
inline constexpr const char* kEmptyDataset = "Cannot perform this operation on an empty dataset";
inline constexpr const char* kFieldNoDataSet = "Field '%s' has no dataset";
// Mixed placeholders: the number list gives the value, the low bound and the high bound in that
// order, and the text list gives the field name, even though its %s falls between the first and
// second %d.
inline constexpr const char* kFieldRangeError =
    "%d is not a valid value for field '%s'. The allowed range is %d to %d";
inline constexpr const char* kInvalidInteger = "'%s' is not a valid integer value";
inline constexpr const char* kInvalidFloat = "'%s' is not a valid floating point value";
// Two texts: the rejected value text first, then the field name.
inline constexpr const char* kInvalidBoolean = "'%s' is not a valid boolean value for field '%s'";
inline constexpr const char* kInvalidDate = "'%s' is not a valid date";
inline constexpr const char* kInvalidTime = "'%s' is not a valid time";
// The %s is the text that failed to convert, shown in quotes.
inline constexpr const char* kInvalidDateTime = "'%s' is not a valid date and time";

}  // namespace ruduv::msg
