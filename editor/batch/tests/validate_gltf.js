// Validates a binary glTF file with the Khronos glTF Validator and prints its report on one line
// per issue; exits 1 when the report holds an error (warnings and notes are printed, not failed).
//   node validate_gltf.js VALIDATOR_FOLDER FILE.glb
const path = require('path');
const fs = require('fs');
const validator = require(path.join(process.argv[2], 'node_modules', 'gltf-validator'));
const bytes = new Uint8Array(fs.readFileSync(process.argv[3]));
validator.validateBytes(bytes, {maxIssues: 100})
    .then((report) => {
        for (const m of report.issues.messages) console.log(`${m.severity} ${m.code} ${m.pointer || ''}: ${m.message}`);
        console.log(`errors ${report.issues.numErrors} warnings ${report.issues.numWarnings}`);
        process.exit(report.issues.numErrors > 0 ? 1 : 0);
    })
    .catch((error) => {
        console.log(`validator failed: ${error}`);
        process.exit(2);
    });
