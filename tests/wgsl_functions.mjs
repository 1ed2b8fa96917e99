// Parses a WGSL file with wgsl_reflect and prints the names of its functions,
// one a line. A syntax error ends the script with an error and status 1.
// Usage: node wgsl_functions.mjs <path of wgsl_reflect.module.js> <file.wgsl>
import { readFileSync } from 'node:fs';

const [modulePath, file] = process.argv.slice(2);
const { WgslParser, WgslReflect } = await import(modulePath);
const source = readFileSync(file, 'utf8');
new WgslParser().parse(source);
for (const f of new WgslReflect(source).functions)
    console.log(f.name);
