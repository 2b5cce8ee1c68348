// What each line of sight ends on, for the test of the port slots: the
// pictures' view and parts at the frame's crank angle, every surface drawn
// flat in the colour of its kind.  The pistons' sides, which cover the
// slots, are green (0, 255, 0) and their crowns blue (0, 0, 255); of the
// liner, the bore is red (255, 0, 0) and every other face (its outside, its
// ends and the slots' sides) magenta (255, 0, 255); every other part is
// black and the background white.  Render without antialiasing and with
// File_Gamma 1, so every pixel holds one such colour exactly.
#version 3.7;

global_settings { assumed_gamma 1.0 ambient_light 1 }

#include "engine_view.inc"
#include "engine_assembly.inc"

AssembleEngine(FrameCrankAngle)

#declare Flat = finish { ambient 1 diffuse 0 }
// Faces found within this distance of a surface count as on it.
#declare OnSurface = 0.01;
// Worked out beforehand: POV-Ray 3.7 compiles x - b - c, with b and c
// constants, as x - (b - c).
#declare BoreFaceLimit = Bore / 2 + OnSurface;

#declare LinerFaces = pigment {
  function { select(sqrt(y * y + z * z) - BoreFaceLimit, 0, 1) }
  color_map { [0 rgb <1, 0, 0>] [0.5 rgb <1, 0, 0>] [0.5 rgb <1, 0, 1>] [1 rgb <1, 0, 1>] }
}

#macro PistonFaces(CrownX)
  pigment {
    function { select(abs(x - CrownX) - OnSurface, 1, 0) }
    color_map { [0 rgb <0, 1, 0>] [0.5 rgb <0, 1, 0>] [0.5 rgb <0, 0, 1>] [1 rgb <0, 0, 1>] }
  }
#end

#for (Part, 0, EnginePartCount - 1)
  #local Name = EnginePartName[Part];
  object {
    EnginePart[Part]
    #if (!strcmp(Name, "liner"))
      pigment { LinerFaces }
    #elseif (!strcmp(Name, "intake piston"))
      PistonFaces(IntakeCrownX(FrameCrankAngle))
    #elseif (!strcmp(Name, "exhaust piston"))
      PistonFaces(ExhaustCrownX(FrameCrankAngle))
    #else
      pigment { rgb 0 }
    #end
    finish { Flat }
  }
#end
