// The names of the temporary files through which a file is replaced
// (file_io.h), and the removal of those that ended processes left behind.
//
// A temporary file of "dir/vini.d" written by process 4711 is
// "dir/.vini.d.4711.Ab3xYz.ruduv-tmp": hidden, beside the file it replaces,
// naming that file and the writing process, with six random characters so
// that a process may replace the same file more than once at a time. A save
// killed before its rename (a crash, a power cut, kill -9) leaves its
// temporary file; the next replacement of the same file removes those whose
// process has ended, and never one of a live process, and so does the next
// taking of the file's lock (file_lock.h), as a table opened for writing does.
// Processes are those of this machine: a directory shared by several machines
// keeps their files.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace ruduv {

// The template of a new temporary file for `path`, with "XXXXXX" for the
// random characters (TFileSystem::CreateTemporary).
std::string TemporaryFileTemplate(const std::string& path);

// The process that writes `entry`, when it is a temporary file of the file
// named `name` in the same folder; 0 when it is not.
pid_t TemporaryFileWriter(std::string_view entry, const std::string& name);

// Whether the process `pid` of this machine has ended.
bool ProcessEnded(pid_t pid);

// Removes the temporary files of `path` whose writing process has ended,
// after finishing the killed saves of several files as one that they belong
// to (replacing_file_set.h); errors are ignored (the files stay for a later
// attempt).
void RemoveStaleTemporaryFiles(const std::string& path);

}  // namespace ruduv
