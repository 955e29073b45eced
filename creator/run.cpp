/*
 * Turns a command tail into a finished bulletin. The tail is parsed first, and one that does not
 * parse ends at the help screen with no file touched. Otherwise the directories are checked, the
 * statistics are read into a record, and the record and its day counts go through a BulletinWriter
 * into the bulletin file. The order matters: each refusal comes before the bulletin is opened.
 */
#include "creator/run.h"

#include "creator/bulletin_file.h"
#include "creator/command.h"
#include "creator/period.h"
#include "creator/report_sequence.h"
#include "creator/screens.h"
#include "platform/directory_trust.h"
#include "platform/dos_names.h"
#include "platform/new_files.h"
#include "store/own_files.h"
#include "store/stats_file.h"

namespace tallyx::creator {

ExitStatus runCreator(std::string_view commandTail, Console& console, Disk& disk,
                      const std::function<void(const std::string&)>& notice,
                      const std::string& typed) {
  const std::optional<CreatorCommand> command = parseCommand(commandTail);
  if (!command) {
    drawHelpScreen(console.screen);
    return ExitStatus::Help;
  }
  drawWorkingScreen(console.screen, *command);
  console.display.present(console.screen);

  const std::string bulletinsDirectory = directoryOf(findAsDos(disk, command->path));
  // Must stay ahead of StatsFile::toRead, which may create Tallyx.dat in the current directory,
  // the "." of this list.
  requireTrustedRun(disk, {".", bulletinsDirectory},
                    typed.empty() ? "TLYX-RPT " + std::string(commandTail) : typed);
  const NewFiles newFiles = newFilesIn(disk, bulletinsDirectory);
  StatsFile stats = StatsFile::toRead(disk);
  // The bulletin is then one of zeros: a run from another directory than the statistics'.
  if (stats.made()) notice(madeRecordNotice(disk) + " empty, read as a record of zeros");
  const StatsRecord record = stats.read();
  const DayCounts days = dayCounts(record, console.clock.dateText());
  // A bulletin written over the statistics, or over another file of the programs' own,
  // would end what it holds.
  if (const std::optional<OwnFile> own = ownFileAt(disk, command->path)) {
    throw FileError(findAsDos(disk, command->path), FileOperation::Write,
                    "it is " + std::string(own->role));
  }

  BulletinFile bulletin(disk, command->path, newFiles);
  BulletinWriter writer(command->mode, bulletin, console.clock);
  writeBulletin(record, days, writer);
  // Both files are closed before the closing lines are drawn, so a FileError from either close
  // leaves "Finished" unsaid.
  bulletin.close();
  stats.close();

  drawClosingLines(console.screen);
  return ExitStatus::Done;
}

}  // namespace tallyx::creator
