#pragma once
// What the game asks of its host, and where the desktop keeps files.
#include <ctime>
#include <functional>
#include <string>

namespace engine::platform::host {

// Hands a saved picture to the photo album: on the desktop, copies the file into the user's
// pictures folder under a new name "Tandelo-YYYYMMDD-HHMMSS.png" (local time; "-2", "-3"...
// are added when that name is taken). An existing file is never overwritten, and the copy
// appears whole or not at all. False (and a log line) when the file cannot be read, when there
// is no pictures folder, or when the copy cannot be written.
bool saveImageToAlbum(const std::string& fullPath, std::string* savedAs = nullptr);
// Another way into the album, used by both calls above instead of the desktop's copy (the
// Android glue hands the picture to the host activity); it says whether the picture got there.
// Empty restores the desktop's copy.
void setAlbumHandler(std::function<bool(const std::string& fullPath)> handler);

// The same without making the frame wait for the disk: the copy is made on a worker thread and
// `done` runs on the game thread afterwards, with the copy's full path when it succeeded. In
// deterministic runs (the headless driver's, see AsyncImageWriter) the copy is made at once and
// `done` runs at the start of the next frame, so that scripted runs repeat exactly.
using AlbumCallback = std::function<void(bool ok, const std::string& savedAs)>;
void saveImageToAlbumAsync(const std::string& fullPath, AlbumCallback done);

// The pictures folder: $XDG_PICTURES_DIR, else the user-dirs setting, else ~/Pictures; "" when
// there is no home folder to find it in. The user's folder must exist already: a machine
// without one cannot save into the album. A folder set here (tests, `--pictures`) wins and is
// made when missing; an empty one restores the default.
void setPicturesFolder(const std::string& folder);
std::string picturesFolder();
// The clock used for album names (tests); null restores the system clock.
void setAlbumClock(std::function<std::time_t()> clock);

// The desktop's writable folder: $XDG_DATA_HOME/tandelo, else ~/.local/share/tandelo; made
// when first asked for. A folder set here wins; an empty one restores the default.
void setUserDataFolder(const std::string& folder);
std::string userDataFolder();

}  // namespace engine::platform::host
