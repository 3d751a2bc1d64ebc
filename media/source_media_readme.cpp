// Showing the source's readme file.
#include "media/source_media.h"

#include "media/temporary_file.h"

bool SourceMedia::ViewReadme(ReadmeViewer& viewer) {
  std::string path = readme_file;
  if (isImage) {
    // The viewer needs a file on disk: the readme is taken out of the image
    // into a temporary text file, which stays for the viewer to read.
    Common::string text;
    image.readFile(Common::string(readme_file.c_str()), text);
    TemporaryFile file("txt", false);
    file.write(text.c_str(), text.length());
    path = file.path().c_str();
  }
  int error = 0;
  if (viewer.start(path, error))
    return true;
  viewer.showSystemMessage(error);
  return false;
}
