// What the storyboard lends the rest of the program at start-up: the
// multi-line storyboard's draw-mode window for the draw-mode factory, the
// removal of chosen cells for the model's scene commands, the placing of
// newly added objects as cells, and the movie selectors' refresh.
#pragma once

void InstallStoryboardServices();
