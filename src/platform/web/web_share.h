// The page's share sheet: the Web Share API with the photo file where the browser offers to share files
// (a phone's share sheet), else the file as a download, so the user has it either way.
//
// Implements ShareSheet::Share: the file is read from the page's file system and handed over with the
// subject as the share's title and the text; it returns at once and what the user then picks is only
// logged. Does not: share without a file.
#pragma once

#include "host/services/file_system.h"
#include "host/services/share_sheet.h"

namespace kivo::web {

class WebShareSheet : public ShareSheet {
  public:
    explicit WebShareSheet(const FileSystem& files) : files_(files) {}
    Status Share(const ShareRequest& request) override;

  private:
    const FileSystem& files_;
};

}  // namespace kivo::web
