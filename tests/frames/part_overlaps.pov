// Every pair of the engine's parts that are not joined, intersected, seen
// flat from the front at the frame's crank angle: a white picture means that
// no two such parts share any space.  Each intersection is drawn in the
// colour (first part + 1, second part + 1, 0) / 255, so that the reader of
// the picture can name the pair; the part names, one a line in part order,
// go to part_names.txt.  Render without antialiasing and with File_Gamma 1,
// so every pixel holds one such colour exactly.
#version 3.7;

global_settings { assumed_gamma 1.0 ambient_light 1 }

#include "engine_assembly.inc"

AssembleEngine(FrameCrankAngle)

#macro Joined(First, Second)
  #local Found = false;
  #for (Listed, 0, EngineJointCount - 1)
    #local A = EngineJoint[Listed][0];
    #local B = EngineJoint[Listed][1];
    #if ((!strcmp(A, EnginePartName[First]) & !strcmp(B, EnginePartName[Second]))
         | (!strcmp(A, EnginePartName[Second]) & !strcmp(B, EnginePartName[First])))
      #local Found = true;
    #end
  #end
  Found
#end

// Parts whose bounding boxes do not meet cannot overlap.  Leaving their pairs
// out matters: POV-Ray leaves an intersection of children with disjoint boxes
// unbounded, and every ray would test it.
#macro BoxesMeet(First, Second)
  #local Low = <max(min_extent(EnginePart[First]).x, min_extent(EnginePart[Second]).x),
                max(min_extent(EnginePart[First]).y, min_extent(EnginePart[Second]).y),
                max(min_extent(EnginePart[First]).z, min_extent(EnginePart[Second]).z)>;
  #local High = <min(max_extent(EnginePart[First]).x, max_extent(EnginePart[Second]).x),
                 min(max_extent(EnginePart[First]).y, max_extent(EnginePart[Second]).y),
                 min(max_extent(EnginePart[First]).z, max_extent(EnginePart[Second]).z)>;
  (Low.x <= High.x & Low.y <= High.y & Low.z <= High.z)
#end

#fopen PartNames "part_names.txt" write
#for (Part, 0, EnginePartCount - 1)
  #write (PartNames, EnginePartName[Part], "\n")
#end
#fclose PartNames

#declare Engine = union {
  #for (Part, 0, EnginePartCount - 1)
    object { EnginePart[Part] }
  #end
}
#declare Margin = 10;
#declare Low = min_extent(Engine) - Margin;
#declare High = max_extent(Engine) + Margin;
#declare Span = max(High.x - Low.x, (High.y - Low.y) * image_width / image_height);

camera {
  orthographic
  location <(Low.x + High.x) / 2, (Low.y + High.y) / 2, Low.z - 1>
  look_at <(Low.x + High.x) / 2, (Low.y + High.y) / 2, High.z>
  right x * Span
  up y * Span * image_height / image_width
}

background { rgb 1 }

#for (First, 0, EnginePartCount - 2)
  #for (Second, First + 1, EnginePartCount - 1)
    #if (!Joined(First, Second) & BoxesMeet(First, Second))
      intersection {
        object { EnginePart[First] }
        object { EnginePart[Second] }
        pigment { rgb <First + 1, Second + 1, 0> / 255 }
        finish { ambient 1 diffuse 0 }
      }
    #end
  #end
#end
